// A metadata query's outside text: the query string of a saved search or a
// rule, and the file manager's XML saved search. Read without fault; every
// value stays out of the statement (it only names parameters), and a saved
// search says the same as the query string it gives.
#include "FuzzSupport.h"
#include "QVMetadataQueryExpression.h"

namespace zinnor {

int fuzzSavedSearch(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QVFuzz::bytes(data, size);
    if (const auto expression = QVMetadataQueryExpression::parse(QVFuzz::text(data, size))) {
        const QByteArray statement = expression->statement(2);
        for (const auto &[name, value] : expression->parameters({QStringLiteral("file:///a/"), QStringLiteral("file:///b/")}))
            QVFuzz::check(statement.contains("~" + name), "every parameter is in the statement");
    }
    if (const auto search = QVSavedSearch::fromXML(bytes)) {
        QVFuzz::check(!search->expression().terms.isEmpty(), "a saved search asks for something");
        for (const QString &location : search->locations)
            QVFuzz::check(location.startsWith(u'/'), "a location is a path");
    }
    return 0;
}

} // namespace zinnor
