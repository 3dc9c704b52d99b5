/*
 * Runs an editor for a small code table: a command bar, a grid and a field panel that both work on
 * the same dataset, and a status line showing the row count, the position and the state. A
 * concrete dictionary declares its table, columns and required fields in its constructor, and the
 * data opens only on the first show. Dataset signals drive the flow: a new row gets a proposed
 * code, a move away from an edited row offers to save or cancel, and every move or state change
 * refreshes the status line. Save checks the fields, posts the row and writes all cached changes
 * in one document save, which also marks new codes used.
 */
#include "tfbasedit.h"

#include "commandbar.h"

#include "core/database.h"
#include "core/schema/schema.h"
#include "core/transaction.h"
#include "host/hostservices.h"
#include "services/codes/autoid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pk;

// m_query is bound to the host's connection here, before the grid and the panel that are built on
// it exist.
TFBaseDEdit::TFBaseDEdit(QWidget *parent)
    : TFBaseCom(parent)
    , m_query(host().DBCon())
{
    setTag(19); // the list-print layout number
    m_query.setObjectName(QStringLiteral("Query"));
    resize(640, 430);

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    // Cancel passes 0 in the slot where the other commands name a right.
    commands.add({QStringLiteral("新增(&F2)"), QStringLiteral("新增内容"), QStringLiteral("新增             F2"), QStringLiteral("New"),
                  right::Add, commandkey::New, QStyle::SP_FileIcon},
                 [this] { pm_NewClick(); });
    commands.add({QStringLiteral("保存(&F4)"), QStringLiteral("保存修改内容"), QStringLiteral("保存             F4"), QStringLiteral("Save"),
                  right::Save, commandkey::Save, QStyle::SP_DialogSaveButton},
                 [this] { pm_SaveClick(); });
    commands.add({QStringLiteral("删除(&F8)"), QStringLiteral("删除选定内容"), QStringLiteral("删除             F8"), QStringLiteral("Delete"),
                  right::Delete, commandkey::Delete, QStyle::SP_TrashIcon},
                 [this] { pm_DeleteClick(); });
    commands.add({QStringLiteral("取消(&F9)"), QStringLiteral("取消修改变动"), QStringLiteral("取消             F9"), QStringLiteral("Cancel"), 0,
                  commandkey::Cancel, QStyle::SP_DialogCancelButton},
                 [this] { pm_CancelClick(); });
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); },
                                 .printHint = QStringLiteral("打印所有内容"),
                                 .quit = [this] { sbt_SQuitClick(); },
                                 .quitHint = QStringLiteral("退出关闭窗口"),
                                 .quitName = QStringLiteral("SQuit")});

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Grid"));
    // The grid and the panel share m_query, so the row current in the grid is the row the panel
    // edits.
    m_grid->setDataset(&m_query);
    m_grid->applyLooks(host().accOption());
    // Printing reads the same dataset and the grid's model, so it sees the rows as the grid shows
    // them.
    setReportData(&m_query, m_grid->datasetModel());
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TFBaseDEdit::db_GridDblClick);
    // Enter also makes the panel visible, while a double-click only puts the row in edit state.
    connect(m_grid, &DBGrid::enterPressed, this, [this] {
        db_GridDblClick();
        m_panel->setVisible(true);
    });

    m_panel = new FieldPanel(&m_query, this);
    m_panel->setObjectName(QStringLiteral("P"));
    // At least the frame's 220 pixels, wider where a field asks for room (an address, say).
    m_panel->setMinimumWidth(220);
    // With a fixed horizontal policy the panel keeps its own width, and the grid (stretch 1) takes
    // any extra space.
    m_panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addWidget(m_panel);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->addLayout(body, 1);
    layout->addWidget(m_status);

    // newRecord proposes a code, beforeScroll settles pending edits, and currentChanged runs the
    // after-scroll hook and then refreshes the status line.
    connect(&m_query, &Dataset::newRecord, this, &TFBaseDEdit::QueryNewRecord);
    connect(&m_query, &Dataset::beforeScroll, this, &TFBaseDEdit::QueryBeforeScroll);
    connect(&m_query, &Dataset::currentChanged, this, [this] {
        QueryAfterScroll();
        updateStatus();
    });
    connect(&m_query, &Dataset::stateChanged, this, &TFBaseDEdit::updateStatus);
    // Runs after every widget exists, so InitControls can reach the grid, the panel and the status
    // bar.
    InitControls();
}

void TFBaseDEdit::setDictionary(const QString &table, const QString &nameColumn, const QString &nameMissing, const QString &codeColumn)
{
    m_tableName = table;
    m_nameColumn = nameColumn;
    m_nameMissing = nameMissing;
    m_codeColumn = codeColumn;
    // The dataset writes its cached changes to this table; the code editor gets the name dxDBEdit,
    // which pm_NewClick looks up.
    m_query.setUpdateTable(table);
    m_panel->setCodeColumn(codeColumn, QStringLiteral("dxDBEdit"));
}

void TFBaseDEdit::setGridColumns(const QList<GridColumn> &columns)
{
    m_grid->setColumns(columns);
}

void TFBaseDEdit::requireField(QWidget *field, const QString &missing)
{
    m_requiredFields.append({field, missing});
}

void TFBaseDEdit::showError(const QString &message, QWidget *focus)
{
    showFieldError(this, message, focus);
}

bool TFBaseDEdit::refuseIncomplete()
{
    // Checks the code, then the name, then the required fields in declaration order, and stops at
    // the first refusal. An editor the panel doesn't have is skipped.
    if ((codeEdit() && m_panel->refuseEmpty(codeEdit(), QStringLiteral("编号不能为空！")))
        || (nameEdit() && m_panel->refuseEmpty(nameEdit(), m_nameMissing)))
        return true;
    return std::any_of(m_requiredFields.begin(), m_requiredFields.end(),
                       [this](const auto &f) { return m_panel->refuseEmpty(f.first, f.second); });
}

void TFBaseDEdit::OpenData()
{
    try {
        // Selects every row of the declared table, with the name quoted by the connection; a
        // DbError only shows a message.
        m_query.open(QStringLiteral("SELECT * FROM %1").arg(host().DBCon().quote(m_tableName)));
    } catch (const DbError &) {
        showError(QStringLiteral("打开数据出错！"));
    }
}

void TFBaseDEdit::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // m_opened limits the opening steps to the first show, so showing the window again does not
    // reload the data or discard the cached edits.
    if (!m_opened) {
        m_opened = true;
        // The creation steps, once the concrete form's class name is known.
        host().WriteLog(formClass(), 0);
        host().sendMessage(QStringLiteral("TFBaseHelp"), hostmessage::FrameOpened, 2, 0);
        OpenData();
        // Runs the hook and the status refresh once after opening, so both reflect the first row
        // before any move.
        QueryAfterScroll();
        updateStatus();
    }
}

void TFBaseDEdit::pm_NewClick()
{
    // Focus goes to the code editor only when it is enabled and visible. The appended row gets its
    // code in QueryNewRecord, which is connected to newRecord.
    if (QWidget *code = findChild<QWidget *>(QStringLiteral("dxDBEdit")); code && code->isEnabled() && code->isVisible())
        code->setFocus();
    m_query.append();
    host().WriteLog(formClass(), 1);
}

void TFBaseDEdit::QueryNewRecord()
{
    // A true result from CheckUse cancels the new row at once, so the row never stays in insert
    // state.
    if (host().CheckUse(right::Add, rights(), false)) {
        m_query.cancel();
        return;
    }
    // Needs a declared code column that exists in the result. The host's proposal for this table
    // and column goes through the dataset's unusedCode before it is stored.
    if (!m_codeColumn.isEmpty() && m_query.hasField(m_codeColumn))
        m_query.setValue(m_codeColumn, m_query.unusedCode(m_codeColumn, host().getAutoID(m_tableName, m_codeColumn, QString(), false, 3)));
}

void TFBaseDEdit::writeChanges()
{
    QStringList newCodes;
    // code is -1 when no column is declared or the field is missing, and then the loop collects
    // nothing.
    const int code = m_codeColumn.isEmpty() ? -1 : m_query.fieldIndex(m_codeColumn);
    for (int row = 0; code >= 0 && row < m_query.rowCount(); ++row) {
        // Only rows still marked Inserted before the save contribute codes; rows that were edited
        // or deleted are not marked.
        if (m_query.updateStatusAt(row) == Dataset::UpdateStatus::Inserted)
            newCodes << m_query.valueAt(row, code).toString();
    }
    // The callback runs inside the document's save, so the codes are marked on the same connection
    // as the rows are written.
    m_document.save([&] {
        const AutoIdService codes(host().DBCon());
        for (const QString &newCode : std::as_const(newCodes))
            codes.markUsed(m_tableName, m_codeColumn, newCode);
    });
}

bool TFBaseDEdit::pm_SaveClick()
{
    // A closed dataset or one without pending changes counts as saved, so closing and moving don't
    // stop on it.
    if (!m_query.isOpen() || !m_query.hasPendingChanges())
        return true;
    // Required fields come first, then the dictionary's own hook; either one stops the save before
    // anything is posted.
    if (refuseIncomplete() || !checkBeforeSave())
        return false;
    try {
        // Posting moves the edited row into the cache, so writeChanges sees it as a pending
        // update.
        m_query.post();
        if (!retrying([this] { writeChanges(); }))
            return false;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return false;
    }
    host().showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
    host().WriteLog(formClass(), 3);
    return true;
}

QString TFBaseDEdit::removeCurrentRow()
{
    // applyUpdates writes the deletion at once, so unlike other edits a delete does not wait for
    // Save.
    m_query.deleteCurrent();
    m_query.applyUpdates();
    return QString();
}

void TFBaseDEdit::pm_DeleteClick()
{
    HostServices &h = host();
    if (!m_query.isOpen() || m_query.isEmpty())
        return;
    // A row whose is_Sys is nonzero is refused before the question is asked.
    if (m_query.hasField(u"is_Sys") && m_query.value(u"is_Sys").toInt() != 0) {
        h.showMessage(QStringLiteral("系统保留不可以删除！"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }
    if (!h.askYesNo(QStringLiteral("删除的数据将不能恢复！  确信要继续吗？ "), QStringLiteral("警告"), MessageIcon::Warning, this))
        return;
    // Checked again after the question, because the rows may have changed while the dialog was
    // open.
    if (m_query.isEmpty())
        return;
    // A refused delete leaves the row where it was, selected and shown: found again by its
    // code, or by its identity in a dictionary without codes.
    const schema::Table *table = schema::Schema::instance().table(m_tableName);
    // The key falls back from the code column to the table's identity column, and then to empty.
    // With an empty key, code stays invalid and no relocation happens.
    const QString key = !m_codeColumn.isEmpty() ? m_codeColumn
        : table && table->identity()         ? table->identity()->name
                                              : QString();
    const QVariant code = m_query.hasField(key) ? m_query.value(key) : QVariant();
    QString refusal;
    try {
        refusal = removeCurrentRow();
    } catch (const DbError &e) {
        // A refusal the database explains (in use, busy, read-only ...) says so; anything else
        // is the frame's own message.
        refusal = e.kind() == DbErrorKind::Other ? QStringLiteral("删除出错！！！") : deleteErrorMessage(e);
        // Drops the failed deletion from the cache, so the row is no longer marked deleted.
        m_query.cancelUpdates();
    }
    if (!refusal.isEmpty()) {
        if (code.isValid())
            m_query.locate(key, code);
        showError(refusal);
        return;
    }
    h.WriteLog(formClass(), 4);
}

void TFBaseDEdit::pm_CancelClick()
{
    // Discards every cached change, not only the current row's. The log entry is written even when
    // the dataset is closed.
    if (m_query.isOpen())
        m_query.cancelUpdates();
    host().WriteLog(formClass(), 5);
}

void TFBaseDEdit::sbt_PrintClick()
{
    host().openPrint(this, m_grid, 0, tag(), true);
}

void TFBaseDEdit::sbt_SQuitClick()
{
    close();
}

bool TFBaseDEdit::closingSteps()
{
    // The save choice counts as done only when the user holds the Save right and pm_SaveClick
    // returns true.
    return settle(m_document, [this] { return allowed(right::Save) && pm_SaveClick(); }, [this] { pm_CancelClick(); });
}

void TFBaseDEdit::QueryBeforeScroll()
{
    // A row being added is posted into the cache by the move and asked about on closing.
    if (m_query.state() == Dataset::State::Insert)
        return;
    // Offers the same choice as closing; its result is not used here.
    settle(m_document, [this] { return allowed(right::Save) && pm_SaveClick(); }, [this] { pm_CancelClick(); });
}

void TFBaseDEdit::QueryAfterScroll()
{
}

void TFBaseDEdit::db_GridDblClick()
{
    // Does nothing on an empty or closed dataset.
    if (m_query.isOpen() && !m_query.isEmpty())
        m_query.edit();
}

void TFBaseDEdit::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter move the focus to the next field, as Tab does, and never reach the base
    // class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    TFBaseCom::keyPressEvent(event);
}

void TFBaseDEdit::updateStatus()
{
    if (!m_query.isOpen()) {
        m_status->clearMessage();
        return;
    }
    const QString state = m_query.state() == Dataset::State::Insert ? QStringLiteral("新增")
        : m_query.state() == Dataset::State::Edit                  ? QStringLiteral("修改")
                                                                    : QStringLiteral("浏览");
    m_status->showMessage(QStringLiteral("共 %1 条　当前第 %2 条　%3").arg(m_query.rowCount()).arg(m_query.currentRow() + 1).arg(state));
}
