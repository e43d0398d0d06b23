// The view of one row of the Scripts tab's additional-scripts table: white,
// with no selection look (a selected script looks like the others), and a
// faint rounded highlight while the row's context menu is open. It holds the
// row's cell view. Main thread only.
#pragma once

#include <QWidget>

namespace zinnor {

class QVZRAdditionalScriptsTableRowView : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRAdditionalScriptsTableRowView(QWidget *parent = nullptr);
    bool drawsContextualHighlight() const { return m_highlight; }
    void setDrawsContextualHighlight(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlight = false;
};

} // namespace zinnor
