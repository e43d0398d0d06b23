#include "QVZRStringItem.h"

QVZRStringItem::QVZRStringItem(const QString &string)
    : QVZRNamedItem(string)
{ }
