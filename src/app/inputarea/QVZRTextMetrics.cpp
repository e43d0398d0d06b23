/*
 * Routes text measurement through one replaceable object. sharedMetrics picks the installed
 * metrics or a built-in instance on each call, and QVZRTruncatedTitleString goes through it, so a
 * replacement takes effect at the next measurement.
 */
#include "QVZRTextMetrics.h"

#include "QVTextTruncation.h"

#include <QFontMetricsF>

namespace zinnor {

namespace {

std::shared_ptr<QVZRTextMetrics> &installedMetrics()
{
    static std::shared_ptr<QVZRTextMetrics> metrics;
    return metrics;
}

} // namespace

QVZRTextMetrics &QVZRTextMetrics::sharedMetrics()
{
    static QVZRTextMetrics fontMetrics;
    const std::shared_ptr<QVZRTextMetrics> &installed = installedMetrics();
    // The reference is good only until setSharedMetrics replaces the metrics, so callers should
    // not keep it.
    return installed ? *installed : fontMetrics;
}

void QVZRTextMetrics::setSharedMetrics(std::shared_ptr<QVZRTextMetrics> metrics)
{
    installedMetrics() = std::move(metrics);
}

double QVZRTextMetrics::width(const QString &string, const QFont &font) const
{
    return QFontMetricsF(font).horizontalAdvance(string);
}

QString QVZRTextMetrics::truncated(const QString &string, Qt::TextElideMode mode, double width, const QFont &font) const
{
    return truncatedString(string, mode, width, font);
}

double QVZRTextMetrics::ascent(const QFont &font) const
{
    return QFontMetricsF(font).ascent();
}

double QVZRTextMetrics::descent(const QFont &font) const
{
    return QFontMetricsF(font).descent();
}

double QVZRTextMetrics::capHeight(const QFont &font) const
{
    return QFontMetricsF(font).capHeight();
}

QString QVZRTruncatedTitleString(const QString &string, Qt::TextElideMode mode, double width, const QFont &font,
                                 bool *fitted)
{
    // Answered before the metrics are asked, because a null and an empty QString compare equal and
    // the difference could be lost.
    if (string.isNull()) {
        if (fitted)
            *fitted = true;
        return string;
    }
    const QString result = QVZRTextMetrics::sharedMetrics().truncated(string, mode, width, font);
    // Fitting is judged by comparison: any cut changes the text, so an equal result means it came
    // back whole.
    if (fitted)
        *fitted = result == string;
    return result == string ? string : result;
}

} // namespace zinnor
