// The live twin of Search in Spotlight: opening it starts the file search
// that runs on every change of the typed text. It is made by class name
// (stored habits and shortcuts may name it) but not listed by the action
// scanner, which lists Search in Spotlight only. Without its text input
// handler registered, opening it beeps and logs which input it lacks.
#pragma once

#include "QVZRAction.h"

namespace zinnor {

class QVZRAsynchronousSpotlightSearchAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRAsynchronousSpotlightSearchAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Search in Spotlight"); }
    QString iconName(bool highlighted) const override
    {
        Q_UNUSED(highlighted)
        return QStringLiteral("Spotlight");
    }
    QString defaultTextInputHandlerClass() const override
    {
        return QStringLiteral("QVZRAsynchronousSpotlightTextInputHandler");
    }
};

} // namespace zinnor
