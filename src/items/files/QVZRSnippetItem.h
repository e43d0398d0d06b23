// The item of a snippet file: the snippets rule makes it for every file its
// scanner finds in the snippet folders and for files that the Add Snippet
// action or the main window add at once. For now it is a plain path item of
// its own class, so that the snippets rule can tell its items apart when it
// looks for the item that replaces a selected snippet after a rescan.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRPathItem.h"

class QVZRSnippetItem : public QVZRPathItem
{
public:
    QString className() const override { return QStringLiteral("QVZRSnippetItem"); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::snippetItem; }
};
