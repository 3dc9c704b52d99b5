/*
 * Runs three small dictionaries, B_Kuan, B_InOutStoreType and B_InCome, on the tabs of one dialog.
 * Each page owns its own Dataset, grid and bound edits. m_currentPage follows the tab widget and
 * picks, through current(), the page the command handlers act on. A page's table opens lazily, on
 * show or on switching to its tab, and only once. Save posts the row; the Dataset's return to
 * Browse triggers writePosted, which checks code and name and applies the cached update at once.
 * Delete applies its own update immediately.
 */
#include "Ubasedkuan.h"

#include "framework/commandbar.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TFBaseDKuan::TFBaseDKuan(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("款库支项字典"));
    resize(560, 420);
    // The tab widget must exist before buildPage runs, because buildPage adds each page to it as a
    // tab.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    buildPage(0, QStringLiteral("收付款方式"), QStringLiteral("B_Kuan"),
              {{QStringLiteral("K_ID"), QStringLiteral("编号"), 70}, {QStringLiteral("K_Name"), QStringLiteral("方式名称"), 173}},
              {{QStringLiteral("编号"), QStringLiteral("K_ID")}, {QStringLiteral("方式名称"), QStringLiteral("K_Name")},
               {QStringLiteral("备注"), QStringLiteral("Remark")}},
              QString(), {});
    buildPage(1, QStringLiteral("出入库类型"), QStringLiteral("B_InOutStoreType"),
              {{QStringLiteral("IO_ID"), QStringLiteral("编号"), 46}, {QStringLiteral("TypeName"), QStringLiteral("类别"), 63},
               {QStringLiteral("IO_Name"), QStringLiteral("名称"), 85}},
              {{QStringLiteral("编号"), QStringLiteral("IO_ID")}, {QStringLiteral("名称"), QStringLiteral("IO_Name")},
               {QStringLiteral("备注"), QStringLiteral("Remark")}},
              QStringLiteral("TypeName"), {QStringLiteral("入库"), QStringLiteral("出库")});
    buildPage(2, QStringLiteral("收支类别"), QStringLiteral("B_InCome"),
              {{QStringLiteral("IC_ID"), QStringLiteral("编号"), 52}, {QStringLiteral("TypeName"), QStringLiteral("类别")},
               {QStringLiteral("IC_Name"), QStringLiteral("名称"), 68}},
              {{QStringLiteral("编号"), QStringLiteral("IC_ID")}, {QStringLiteral("名称"), QStringLiteral("IC_Name")},
               {QStringLiteral("备注"), QStringLiteral("Remark")}},
              QStringLiteral("TypeName"), {QStringLiteral("收入"), QStringLiteral("支出")});
    // This is connected only after all tabs are added, so the currentChanged emitted when the
    // first tab is added opens nothing. showEvent opens the first page instead.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        m_currentPage = index;
        openCurrentPage();
    });

    // The handlers check their rights themselves, as their callers from outside expect.
    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("新增"), QStringLiteral("新增内容"), QStringLiteral("新增"), QStringLiteral("New"), 0, commandkey::New,
                  QStyle::SP_FileIcon},
                 [this] { pm_NewClick(); });
    commands.add({QStringLiteral("修改"), QStringLiteral("修改内容"), QStringLiteral("修改"), QStringLiteral("Edit"), 0, commandkey::Edit,
                  QStyle::SP_FileDialogDetailedView},
                 [this] { pm_EditClick(); });
    commands.add({QStringLiteral("保存"), QStringLiteral("保存修改内容"), QStringLiteral("保存"), QStringLiteral("Save"), 0, commandkey::Save,
                  QStyle::SP_DialogSaveButton},
                 [this] { pm_SaveClick(); });
    commands.add({QStringLiteral("删除"), QStringLiteral("删除选定内容"), QStringLiteral("删除"), QStringLiteral("Delete"), 0, commandkey::Delete,
                  QStyle::SP_TrashIcon},
                 [this] { pm_DeleteClick(); });
    commands.add({QStringLiteral("取消"), QStringLiteral("取消修改变动"), QStringLiteral("取消"), QStringLiteral("Cancel"), 0, commandkey::Cancel,
                  QStyle::SP_DialogCancelButton},
                 [this] { pm_CancelClick(); });
    addOutputCommands(commands, {.quitHint = QStringLiteral("退出关闭窗口")});
    // This relies on addOutputCommands having created an action named pm_Quit. findChild returns
    // null otherwise, and this line dereferences the result.
    findChild<QAction *>(QStringLiteral("pm_Quit"))->setObjectName(QStringLiteral("pm_Close"));
    layout->addWidget(m_tabs, 1);

    // The second WriteLog argument names the action: 0 for opening here, then 1 for new, 2 for
    // edit, 4 for delete and 5 for cancel in the handlers below.
    pk::host().WriteLog(formClass(), 0);
    InitControls();
}

void TFBaseDKuan::buildPage(int index, const QString &caption, const QString &tableName, const QList<pk::GridColumn> &columns,
                            const QList<std::pair<QString, QString>> &fields, const QString &kindColumn, const QStringList &kinds)
{
    // index must be 0 to 2, because m_pages.at throws for any other value.
    Page &page = m_pages.at(size_t(index));
    page.tableName = tableName;
    page.table = std::make_unique<pk::Dataset>(pk::host().DBCon());
    page.table->setUpdateTable(tableName);
    pk::Dataset *table = page.table.get();
    // The captured index, not m_currentPage, picks the page, so a page whose state changes writes
    // its own rows. Both a post and a cancel return the table to Browse.
    connect(table, &pk::Dataset::stateChanged, this, [this, index](pk::Dataset::State state) {
        if (state == pk::Dataset::State::Browse)
            writePosted(m_pages.at(size_t(index)));
    });
    if (tableName == u"B_InOutStoreType") {
        // The movement kind's number follows its text, as the movement-kind dictionary keeps it.
        connect(table, &pk::Dataset::fieldChanged, this, [table](int field) {
            // For example, setting TypeName to 出库 writes IO 1, while 入库 or any other text writes
            // 0.
            if (field == table->fieldIndex(u"TypeName"))
                table->setValue(u"IO", table->value(u"TypeName").toString() == u"出库" ? 1 : 0);
        });
    }

    auto *sheet = new QWidget;
    page.grid = new DBGrid(sheet);
    page.grid->setDataset(table);
    page.grid->applyLooks(pk::host().accOption());
    page.grid->setColumns(columns);
    auto *form = new QFormLayout;
    for (const auto &[label, column] : fields) {
        auto *edit = new DBEdit(table, column);
        edit->setToolTip(label);
        auto *caption = new QLabel(label);
        caption->setBuddy(edit);
        form->addRow(caption, edit);
        page.fields << edit;
        // The kind combo goes right after the first (code) field, so page.fields reads code, kind,
        // name, remark and fields.first() stays the code edit. A page with an empty kindColumn
        // gets no combo.
        if (column == fields.first().second && !kindColumn.isEmpty()) {
            auto *kind = new DBComboBox(table, kindColumn);
            kind->addItems(kinds);
            kind->setToolTip(QStringLiteral("类别"));
            auto *kindCaption = new QLabel(QStringLiteral("类别"));
            kindCaption->setBuddy(kind);
            form->addRow(kindCaption, kind);
            page.fields << kind;
        }
    }
    auto *layout = new QHBoxLayout(sheet);
    layout->addWidget(page.grid, 1);
    layout->addLayout(form);
    m_tabs->addTab(sheet, caption);
    sheet->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
    // Fields start disabled; only New and Edit enable them, through setTyping.
    for (QWidget *field : page.fields)
        field->setEnabled(false);
}

void TFBaseDKuan::showPage(int arg)
{
    // Any value other than 0 or 1, such as 5 or -1, opens the third page. A real change of tab
    // then opens that page through currentChanged.
    m_tabs->setCurrentIndex(arg == 0 ? 0 : arg == 1 ? 1 : 2);
}

void TFBaseDKuan::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // Syncs the page index with the tab on show, because no currentChanged arrives for the initial
    // tab.
    m_currentPage = m_tabs->currentIndex();
    openCurrentPage();
}

void TFBaseDKuan::openCurrentPage()
{
    Page &page = current();
    // An open table is never reopened, so switching tabs keeps the rows already loaded and any
    // pending edits.
    if (page.table->isOpen())
        return;
    try {
        page.table->open(QStringLiteral("SELECT * FROM %1").arg(pk::host().DBCon().quote(page.tableName)));
    } catch (const pk::DbError &e) {
        // After a failed open the table stays closed, so the next call tries again.
        pk::host().showMessage(pk::userMessage(e), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
    }
}

void TFBaseDKuan::setTyping(bool allowed)
{
    // Only the current page's fields change; the other pages keep their state.
    for (QWidget *field : current().fields)
        field->setEnabled(allowed);
}

void TFBaseDKuan::writePosted(Page &page)
{
    // There is nothing to write on a closed table or when no updates are cached, for example after
    // an edit was cancelled.
    if (!page.table->isOpen() || !page.table->hasCachedUpdates())
        return;
    // A row left without its code (by moving away from it) is not written, and not kept as
    // a blank row either.
    if (const QString missing = missingField(page); !missing.isEmpty()) {
        // cancelUpdates drops every cached change on the page, so a half-filled row disappears
        // instead of staying blank.
        page.table->cancelUpdates();
        pk::host().showMessage(missing, QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        return;
    }
    try {
        page.table->applyUpdates();
    } catch (const pk::DbError &e) {
        pk::host().showMessage(pk::saveErrorMessage(e), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
    }
}

void TFBaseDKuan::pm_NewClick()
{
    // A true result from CheckUse ends the handler before anything changes. The same guard opens
    // the edit, save and delete handlers.
    if (pk::host().CheckUse(pk::right::Add, rights(), true))
        return;
    // The page is opened first, in case New arrives before the page was ever shown.
    openCurrentPage();
    setTyping(true);
    current().table->append();
    if (!current().fields.isEmpty())
        current().fields.first()->setFocus();
    pk::host().WriteLog(formClass(), 1);
}

void TFBaseDKuan::pm_EditClick()
{
    if (pk::host().CheckUse(pk::right::Edit, rights(), true))
        return;
    // There is nothing to edit on a closed or empty table.
    if (!current().table->isOpen() || current().table->isEmpty())
        return;
    setTyping(true);
    current().table->edit();
    pk::host().WriteLog(formClass(), 2);
}

QString TFBaseDKuan::missingField(const Page &page) const
{
    const pk::Dataset &table = *page.table;
    // With no current row or nothing pending there is nothing to check, so the message is empty.
    if (table.currentRow() < 0 || !table.hasPendingChanges())
        return QString();
    // The code (the first field of every page), then the name (K_Name, IO_Name, IC_Name).
    for (QWidget *field : page.fields) {
        const QString column = field->property("dataField").toString();
        // TypeName, the kind combo's column, does not end with _Name, so the kind is never
        // required. A blank code gives 编号不能为空！, built from the field's tooltip.
        const bool required = field == page.fields.first() || column.endsWith(QStringLiteral("_Name"));
        if (required && table.value(column).toString().trimmed().isEmpty())
            return field->toolTip() + QStringLiteral("不能为空！");
    }
    return QString();
}

void TFBaseDKuan::pm_SaveClick()
{
    if (pk::host().CheckUse(pk::right::Save, rights(), true))
        return;
    Page &page = current();
    if (!page.table->isOpen())
        return;
    // Checked before posting, so a row with a blank code or name stays in edit for the user to
    // finish.
    if (const QString missing = missingField(page); !missing.isEmpty()) {
        pk::host().showMessage(missing, QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        return;
    }
    page.table->post(); // the row is written as it is posted
    setTyping(false);
}

void TFBaseDKuan::pm_DeleteClick()
{
    if (pk::host().CheckUse(pk::right::Delete, rights(), true))
        return;
    if (!pk::host().askYesNo(QStringLiteral("删除数据将不能恢复！你确信要删除吗？"), QStringLiteral("警告"), pk::MessageIcon::Warning, this))
        return;
    Page &page = current();
    if (!page.table->isOpen() || page.table->isEmpty())
        return;
    // The delete is applied at once. On failure, cancelUpdates brings the row back and no log
    // entry is written.
    page.table->deleteCurrent();
    try {
        page.table->applyUpdates();
    } catch (const pk::DbError &e) {
        page.table->cancelUpdates();
        pk::host().showMessage(pk::deleteErrorMessage(e), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        return;
    }
    pk::host().WriteLog(formClass(), 4);
}

void TFBaseDKuan::pm_CancelClick()
{
    setTyping(false);
    if (current().table->isOpen())
        current().table->cancel();
    pk::host().WriteLog(formClass(), 5);
}
