// The logging category of the index configuration ("zinnor.index.configuration").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcIndexConfiguration)
