#include "QVZRWholeTextCompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

namespace zinnor {

QVZRWholeTextCompleter::QVZRWholeTextCompleter(QLineEdit *field, Provider provider)
    : QObject(field)
    , m_field(field)
    , m_provider(std::move(provider))
{
    m_model = new QStringListModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setWidget(field);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &QVZRWholeTextCompleter::choose);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, &QVZRWholeTextCompleter::textEdited);
}

bool QVZRWholeTextCompleter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        // Only the change a deleting key makes goes without completion (a
        // delete in an empty field changes nothing and must not carry over).
        const auto *key = static_cast<QKeyEvent *>(event);
        m_skipNextAttempt = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    }
    return false;
}

void QVZRWholeTextCompleter::textEdited(const QString &text)
{
    if (m_skipNextAttempt) {
        m_skipNextAttempt = false;
        m_lastCompletions.clear();
        m_completer->popup()->hide();
        return;
    }
    if (m_completing || !m_provider)
        return;
    m_completing = true;
    m_lastCompletions = text.isEmpty() ? QStringList() : m_provider(text);
    if (m_lastCompletions.isEmpty()) {
        m_completer->popup()->hide();
    } else {
        const QString &first = m_lastCompletions.first();
        if (first.startsWith(text) && first.size() > text.size()) {
            // Filled in as typing (the field stays modified and can undo it),
            // the added part selected.
            m_field->selectAll();
            m_field->insert(first);
            m_field->setSelection(first.size(), text.size() - first.size());
        }
        if (m_lastCompletions.size() > 1) {
            m_model->setStringList(m_lastCompletions);
            m_completer->complete();
        }
    }
    m_completing = false;
}

void QVZRWholeTextCompleter::choose(const QString &completion)
{
    if (!m_field)
        return;
    m_completing = true;
    m_field->selectAll();
    m_field->insert(completion);
    m_completing = false;
}

} // namespace zinnor

#include "moc_QVZRWholeTextCompleter.cpp"
