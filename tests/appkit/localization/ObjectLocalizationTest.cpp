#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVObjectLocalization.h"

#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizardPage>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A table of translations that records every text it is asked for. A
// translation that is looked up again gives a mark, so a text translated
// twice shows.
class CountingTable
{
public:
    explicit CountingTable(QHash<QString, QString> translations)
        : m_translations(std::move(translations))
    {
        for (const QString &translation : std::as_const(m_translations))
            m_twice.insert(translation, QStringLiteral("TRANSLATED TWICE"));
    }

    QVTextLookup lookup()
    {
        return [this](const QString &text) {
            asked.append(text);
            if (m_translations.contains(text))
                return m_translations.value(text);
            return m_twice.value(text, text);
        };
    }

    QStringList asked;

private:
    QHash<QString, QString> m_translations;
    QHash<QString, QString> m_twice;
};

TEST(ObjectLocalization, UntranslatedTextStaysAndEmptyTextIsNeverLookedUp)
{
    CountingTable table({{QStringLiteral("Hello"), QStringLiteral("Hallo")}});
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *translated = new QLabel(QStringLiteral("Hello"));
    auto *untranslated = new QLabel(QStringLiteral("No entry"));
    auto *empty = new QLabel;
    auto *field = new QLineEdit;
    auto *button = new QCheckBox;
    button->setToolTip(QStringLiteral("Hello"));
    for (QWidget *widget :
         {static_cast<QWidget *>(translated), static_cast<QWidget *>(untranslated), static_cast<QWidget *>(empty),
          static_cast<QWidget *>(field), static_cast<QWidget *>(button)})
        layout->addWidget(widget);

    QVLocalizeObjectTree(&window, table.lookup());
    EXPECT_EQ(translated->text(), QStringLiteral("Hallo"));
    EXPECT_EQ(untranslated->text(), QStringLiteral("No entry"));
    EXPECT_TRUE(empty->text().isEmpty());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Hallo"));
    EXPECT_FALSE(table.asked.contains(QString()));
    EXPECT_EQ(table.asked.count(QStringLiteral("Hello")), 2);
    EXPECT_EQ(table.asked.count(QStringLiteral("No entry")), 1);
}

TEST(ObjectLocalization, ComboBoxesTranslateTheirItemsUnlessOneIsNoText)
{
    CountingTable table({{QStringLiteral("One"), QStringLiteral("Eins")},
                         {QStringLiteral("Two"), QStringLiteral("Zwei")},
                         {QStringLiteral("Custom"), QStringLiteral("Eigen")},
                         {QStringLiteral("Pick one"), QStringLiteral("Wähle")}});
    struct Case
    {
        const char *name;
        std::function<QComboBox *()> make;
        QStringList items;
        QString currentText;
    };
    const QList<Case> cases = {
        {"texts",
         [] {
             auto *combo = new QComboBox;
             combo->addItems({QStringLiteral("One"), QString(), QStringLiteral("Two")});
             return combo;
         },
         {QStringLiteral("Eins"), QString(), QStringLiteral("Zwei")},
         QStringLiteral("Eins")},
        {"a number item",
         [] {
             auto *combo = new QComboBox;
             combo->setEditable(true);
             combo->addItems({QStringLiteral("One"), QString(), QStringLiteral("Two")});
             combo->setItemData(1, 42, Qt::DisplayRole);
             combo->setEditText(QStringLiteral("Custom"));
             return combo;
         },
         {QStringLiteral("One"), QStringLiteral("42"), QStringLiteral("Two")},
         QStringLiteral("Custom")},
        {"a model of its own",
         [] {
             auto *combo = new QComboBox;
             combo->setEditable(true);
             combo->setModel(new QStringListModel({QStringLiteral("One"), QStringLiteral("Two")}, combo));
             combo->setEditText(QStringLiteral("Custom"));
             return combo;
         },
         {QStringLiteral("One"), QStringLiteral("Two")},
         QStringLiteral("Eigen")},
        {"an edit text of its own",
         [] {
             auto *combo = new QComboBox;
             combo->setEditable(true);
             combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
             combo->setEditText(QStringLiteral("Custom"));
             combo->setPlaceholderText(QStringLiteral("Pick one"));
             return combo;
         },
         {QStringLiteral("Eins"), QStringLiteral("Zwei")},
         QStringLiteral("Eigen")},
        {"an editable one showing an item",
         [] {
             auto *combo = new QComboBox;
             combo->setEditable(true);
             combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
             combo->setCurrentIndex(1);
             return combo;
         },
         {QStringLiteral("Eins"), QStringLiteral("Zwei")},
         QStringLiteral("Zwei")},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QComboBox> combo(c.make());
        QVLocalizeObjectTree(combo.get(), table.lookup());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_EQ(combo->currentText(), c.currentText) << c.name;
        if (!combo->placeholderText().isEmpty()) {
            EXPECT_EQ(combo->placeholderText(), QStringLiteral("Wähle")) << c.name;
        }
    }
    EXPECT_FALSE(table.asked.contains(QString()));
}

TEST(ObjectLocalization, MenusComeBeforeTheOtherWidgets)
{
    CountingTable table({});
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Label text")));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open"));
    auto *popup = new QMenu(QStringLiteral("Popup"), &window);
    popup->addAction(QStringLiteral("Popup item"));
    QVLocalizeObjectTree(&window, table.lookup());
    const qsizetype label = table.asked.indexOf(QStringLiteral("Label text"));
    ASSERT_GE(label, 0);
    for (const QString &menuText :
         {QStringLiteral("File"), QStringLiteral("Open"), QStringLiteral("Popup"), QStringLiteral("Popup item")}) {
        const qsizetype index = table.asked.indexOf(menuText);
        ASSERT_GE(index, 0) << menuText.toStdString();
        EXPECT_LT(index, label) << menuText.toStdString();
    }

    // The same for a list of top-level objects: the menu listed last comes first.
    CountingTable second({});
    QLabel alone(QStringLiteral("Alone"));
    QMenu menu(QStringLiteral("Menu"));
    QVLocalizeTopLevelObjects({&alone, &menu}, second.lookup());
    EXPECT_EQ(second.asked, QStringList({QStringLiteral("Menu"), QStringLiteral("Alone")}));
}

TEST(ObjectLocalization, SharedActionsAndMenuTitlesAreTranslatedOnce)
{
    CountingTable table({{QStringLiteral("File"), QStringLiteral("Datei")},
                         {QStringLiteral("Open"), QStringLiteral("Öffnen")},
                         {QStringLiteral("Recent"), QStringLiteral("Zuletzt")},
                         {QStringLiteral("Save"), QStringLiteral("Sichern")},
                         {QStringLiteral("Print"), QStringLiteral("Drucken")},
                         {QStringLiteral("Print the document"), QStringLiteral("Das Dokument drucken")}});
    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("File"));
    QAction *open = file->addAction(QStringLiteral("Open"));
    QAction *save = file->addAction(QStringLiteral("Save"));
    QAction *print = file->addAction(QStringLiteral("Print"));
    print->setToolTip(QStringLiteral("Print the document"));
    // A submenu parented to the window, not to its menu.
    auto *recent = new QMenu(QStringLiteral("Recent"), &window);
    file->addMenu(recent);
    QToolBar *toolBar = window.addToolBar(QStringLiteral("Tools"));
    toolBar->addAction(open);
    auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(open));
    ASSERT_TRUE(button);

    QVLocalizeObjectTree(&window, table.lookup());
    EXPECT_EQ(file->title(), QStringLiteral("Datei"));
    EXPECT_EQ(recent->title(), QStringLiteral("Zuletzt"));
    EXPECT_EQ(open->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(button->text(), QStringLiteral("Öffnen"));
    // A tool tip that was never set follows the text; one set apart is translated.
    EXPECT_EQ(save->toolTip(), QStringLiteral("Sichern"));
    EXPECT_EQ(print->toolTip(), QStringLiteral("Das Dokument drucken"));
    for (const QString &text :
         {QStringLiteral("File"), QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Recent")})
        EXPECT_EQ(table.asked.count(text), 1) << text.toStdString();
    EXPECT_FALSE(table.asked.contains(QStringLiteral("TRANSLATED TWICE")));
}

TEST(ObjectLocalization, EachKindOfWidgetTranslatesItsTexts)
{
    QHash<QString, QString> translations;
    for (const char *text :
         {"Window", "Box", "Field", "Hint", "Notes hint", "Tab", "Tab tip", "Page label", "Check", "Hidden", "Off",
          " items", "Column", "Column tip", "Tree column", "Page title", "Page subtitle", "Accessible", "Status"})
        translations.insert(QLatin1String(text), QString::fromLatin1(text).toUpper());
    translations.insert(QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"));
    CountingTable table(translations);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Window"));
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QGroupBox(QStringLiteral("Box"));
    auto *field = new QLineEdit(QStringLiteral("Field"));
    field->setPlaceholderText(QStringLiteral("Hint"));
    field->setAccessibleName(QStringLiteral("Accessible"));
    field->setStatusTip(QStringLiteral("Status"));
    auto *notes = new QTextEdit;
    notes->setPlaceholderText(QStringLiteral("Notes hint"));
    auto *tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("Page label")), QStringLiteral("Tab"));
    tabs->setTabToolTip(0, QStringLiteral("Tab tip"));
    auto *check = new QCheckBox(QStringLiteral("Check"));
    auto *iconOnly = new QToolButton;
    iconOnly->setText(QStringLiteral("Hidden"));
    iconOnly->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *spin = new QSpinBox;
    spin->setSpecialValueText(QStringLiteral("Off"));
    spin->setSuffix(QStringLiteral(" items"));
    auto *date = new QDateTimeEdit;
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *grid = new QTableWidget(1, 2);
    grid->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Column")));
    grid->horizontalHeaderItem(0)->setToolTip(QStringLiteral("Column tip"));
    QPixmap swatch(8, 8);
    swatch.fill(Qt::red);
    grid->setHorizontalHeaderItem(1, new QTableWidgetItem(QIcon(swatch), QStringLiteral("Column")));
    auto *tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("Tree column")});
    auto *page = new QWizardPage;
    page->setTitle(QStringLiteral("Page title"));
    page->setSubTitle(QStringLiteral("Page subtitle"));
    for (QWidget *widget :
         std::initializer_list<QWidget *>{box, field, notes, tabs, check, iconOnly, spin, date, grid, tree, page})
        layout->addWidget(widget);

    QVLocalizeObjectTree(&window, table.lookup());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("WINDOW"));
    EXPECT_EQ(box->title(), QStringLiteral("BOX"));
    EXPECT_EQ(field->text(), QStringLiteral("FIELD"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("HINT"));
    EXPECT_EQ(field->accessibleName(), QStringLiteral("ACCESSIBLE"));
    EXPECT_EQ(field->statusTip(), QStringLiteral("STATUS"));
    EXPECT_EQ(notes->placeholderText(), QStringLiteral("NOTES HINT"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("TAB"));
    EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("TAB TIP"));
    EXPECT_EQ(qobject_cast<QLabel *>(tabs->widget(0))->text(), QStringLiteral("PAGE LABEL"));
    EXPECT_EQ(check->text(), QStringLiteral("CHECK"));
    EXPECT_EQ(iconOnly->text(), QStringLiteral("Hidden"));
    EXPECT_EQ(spin->specialValueText(), QStringLiteral("OFF"));
    EXPECT_EQ(spin->suffix(), QStringLiteral(" ITEMS"));
    EXPECT_EQ(date->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("COLUMN"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->toolTip(), QStringLiteral("COLUMN TIP"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Column")); // shows an icon
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("TREE COLUMN"));
    EXPECT_EQ(page->title(), QStringLiteral("PAGE TITLE"));
    EXPECT_EQ(page->subTitle(), QStringLiteral("PAGE SUBTITLE"));
    EXPECT_FALSE(table.asked.contains(QStringLiteral("Hidden")));
    EXPECT_EQ(table.asked.count(QStringLiteral("Tab")), 1);
    EXPECT_EQ(table.asked.count(QStringLiteral("Page label")), 1);
    EXPECT_FALSE(table.asked.contains(QStringLiteral("TRANSLATED TWICE")));
}

TEST(ObjectLocalization, TextsComeFromTheNamedTableOfTheBundle)
{
    QTemporaryDir folder;
    const QString resources = folder.path() + QStringLiteral("/Test.bundle/Contents/Resources");
    ASSERT_TRUE(QVTest::writeFile(folder.path() + QStringLiteral("/Test.bundle/Contents/Info.plist"),
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>CFBundleDevelopmentRegion</key><string>en</string></dict></plist>"));
    ASSERT_TRUE(QVTest::writeFile(resources + QStringLiteral("/en.lproj/ConfigurationWindow.strings"),
                                  "\"Open\" = \"Open\";\n\"Only English\" = \"Only in English\";\n"));
    ASSERT_TRUE(QVTest::writeFile(resources + QStringLiteral("/de.lproj/ConfigurationWindow.strings"),
                                  "\"Open\" = \"\xC3\x96"
                                  "ffnen\";\n"));
    const auto bundle = QVBundle::bundleWithPath(folder.path() + QStringLiteral("/Test.bundle"), true);
    ASSERT_TRUE(bundle);
    QVBundle::setPreferredLanguages({QStringLiteral("de")});
    QVLocalization::resetForTesting();

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *open = new QLabel(QStringLiteral("Open"));
    auto *english = new QLabel(QStringLiteral("Only English"));
    auto *missing = new QLabel(QStringLiteral("Nowhere"));
    layout->addWidget(open);
    layout->addWidget(english);
    layout->addWidget(missing);
    QVLocalizeObjectTree(&window, QStringLiteral("ConfigurationWindow"), bundle);
    EXPECT_EQ(open->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(english->text(), QStringLiteral("Only in English"));
    EXPECT_EQ(missing->text(), QStringLiteral("Nowhere"));

    QVBundle::setPreferredLanguages({});
    QVLocalization::resetForTesting();
}

} // namespace

} // namespace zinnor
