// The file, application, action, snippet, list and browser rule kinds as
// model classes: each registered under its class name with its superclass
// and a factory, so that the configuration file can name it and the property
// table can give its persisted keys. QVZRRegisterModelClasses() calls it;
// kinds that cannot be made on their own (the path rule bases) are registered
// without a factory, so a stored entry naming them is kept as unknown.
#pragma once

namespace zinnor {

void QVZRRegisterRuleClasses();

} // namespace zinnor
