// The logging category of the actions and their script runners
// ("zinnor.actions").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcActions)
