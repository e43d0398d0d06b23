// The logging category of the indexing engine ("zinnor.index.engine").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcIndexEngine)
