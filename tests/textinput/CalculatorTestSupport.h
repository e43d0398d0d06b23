// A clean calculator for each test: the calculator's registered defaults, a
// "." locale, an empty history, the real bc, and helpers that wait for the
// evaluation that runs beside the main thread.
#pragma once

#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVZRCalculatorHistory.h"
#include "QVZRCalculatorProcess.h"
#include "QVZRCalculatorResultItem.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRItemListManager.h"
#include "QVZRTextInputHandler.h"
#include "TestSupport.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace zinnor {

class CalculatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
        defaults.registerDefaults({{"CalculatorPrecision", 10},
                                   {"CalculatorTrigonometryMode", 1},
                                   {"CalculatorSmartBrackets", true},
                                   {"CalculatorHistoryCapacity", 7},
                                   {"_CalculatorSuppressThousandsSeparator", false},
                                   {"ItemListVisibleRowsWhileBrowsing", 7}});
        for (const char *key : {"CalculatorPrecision", "CalculatorHistoryCapacity", "LastCalculatorResult",
                                "CalculatorSmartBrackets", "TextInputHistory"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        QVZRTextInputHandler::clearTextInputHistory();
        QFile::remove(QVZRCalculatorHistoryFilePath());
        QVZRCalculatorHistory::reset();
        QVZRCalculatorProcess::setBcPath(QStringLiteral("/usr/bin/bc"));
    }

    // A calculator attached to a list (and, when asked, to a field).
    std::shared_ptr<QVZRCalculatorTextInputHandler> attached(bool withField)
    {
        auto handler = QVZRCalculatorTextInputHandler::handlerWithString(QString(), true);
        list = std::make_shared<QVZRItemListManager>();
        handler->setItemListManager(list);
        if (withField) {
            field = std::make_unique<QVSingleLineTextField>();
            handler->beginTextInputInTextField(field.get());
            settle(*handler);
        }
        return handler;
    }

    // Waits until the handler's evaluation has ended.
    static bool settle(const QVZRCalculatorTextInputHandler &handler)
    {
        return QVTest::waitUntil([&handler] { return !handler.isEvaluating(); }, 10000);
    }

    std::shared_ptr<QVZRCalculatorResultItem> firstRow() const
    {
        return list && !list->items().isEmpty()
                   ? std::dynamic_pointer_cast<QVZRCalculatorResultItem>(list->items().first())
                   : nullptr;
    }

    // The live row's text for the typed text.
    QString liveResult(const QString &text)
    {
        auto handler = attached(false);
        handler->textInputDidChange(text);
        EXPECT_TRUE(settle(*handler));
        const auto row = firstRow();
        return row ? row->result() : QStringLiteral("<no row>");
    }

    std::shared_ptr<QVZRItemListManager> list;
    std::unique_ptr<QVSingleLineTextField> field;
};

} // namespace zinnor
