// How the input area measures and shortens text: the width of a string in a
// font and the string truncated to a width with an ellipsis ("…") at its
// tail or in its middle. The input area measures only while it lays out its
// title line. The shared metrics use the fonts' own metrics; tests install
// metrics of a fixed-width test font. Main thread only.
#pragma once

#include <QFont>
#include <QString>
#include <memory>

namespace zinnor {

class QVZRTextMetrics
{
public:
    virtual ~QVZRTextMetrics() = default;

    // The installed metrics, or the fonts' own.
    static QVZRTextMetrics &sharedMetrics();
    // Installs metrics (null: back to the fonts' own).
    static void setSharedMetrics(std::shared_ptr<QVZRTextMetrics> metrics);

    virtual double width(const QString &string, const QFont &font) const;
    // The string as shown on one line of the width, the cut part replaced by
    // "…" (mode: Qt::ElideRight or Qt::ElideMiddle); the string itself when
    // it fits.
    virtual QString truncated(const QString &string, Qt::TextElideMode mode, double width, const QFont &font) const;
    virtual double ascent(const QFont &font) const;
    virtual double descent(const QFont &font) const;
    virtual double capHeight(const QFont &font) const;
};

// The string truncated as above; `fitted` tells whether it came back whole.
// A null string gives a null string (and fitted true).
QString QVZRTruncatedTitleString(const QString &string, Qt::TextElideMode mode, double width, const QFont &font,
                                 bool *fitted = nullptr);

} // namespace zinnor
