/*
 * Dialog for typing each asset's workload. The grid edits a Dataset that AssetRegister opens, and
 * the edits stay cached in it until OK, or a confirmed close, writes them with applyUpdates.
 * Declining to save on close discards them.
 */
#include "Ubaseaddwork.h"

#include "services/assets/assetregister.h"

#include "core/database.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pk;

TFBaseAddWork::TFBaseAddWork(QWidget *parent)
    : TFBaseCom(parent)
    , m_query(host().DBCon())
{
    setWindowTitle(QStringLiteral("输入工作量"));
    resize(520, 400);
    m_query.setObjectName(QStringLiteral("Query"));
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Work"));
    m_grid->setDataset(&m_query);
    // Any key starts editing, so typing a number into a workload cell replaces its value directly.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    auto column = [](const QString &field, const QString &caption, int width, bool editable) {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.width = width;
        c.editable = editable;
        return c;
    };
    // Only the workload column is editable; the identifying columns stay read-only.
    m_grid->setColumns({column(QStringLiteral("C_CardID"), QStringLiteral("卡片编号"), 90, false),
                        column(QStringLiteral("C_ID"), QStringLiteral("资产编号"), 90, false),
                        column(QStringLiteral("C_Name"), QStringLiteral("资产名称"), 160, false),
                        column(QStringLiteral("C_WorkNum"), QStringLiteral("工作量"), 80, true)});

    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("sbt_Ok"));
    auto *quit = new QPushButton(QStringLiteral("关闭"));
    quit->setObjectName(QStringLiteral("sbt_Quit"));
    connect(ok, &QPushButton::clicked, this, &TFBaseAddWork::sbt_OkClick);
    connect(quit, &QPushButton::clicked, this, &TFBaseAddWork::sbt_QuitClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // A failed open is reported and the dialog still appears with the dataset not open, so OK and
    // close then have nothing to write.
    try {
        AssetRegister(host().DBCon()).openWorkloads(m_query);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

bool TFBaseAddWork::writeWorkloads()
{
    try {
        // A false from retrying is passed on as a failure, so the caller neither accepts nor
        // closes.
        if (!retrying([this] { m_query.applyUpdates(); }))
            return false;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return false;
    }
    return true;
}

void TFBaseAddWork::sbt_OkClick()
{
    // With nothing to write, OK still accepts the dialog.
    if (m_query.isOpen() && m_query.hasCachedUpdates() && !writeWorkloads())
        return;
    accept();
}

void TFBaseAddWork::sbt_QuitClick()
{
    close();
}

bool TFBaseAddWork::closingSteps()
{
    if (!m_query.isOpen() || !m_query.hasCachedUpdates())
        return true;
    // Saving decides the close: a refused write returns false and keeps the window open.
    if (host().askYesNo(QStringLiteral("数据已经发生了改变，是否保存?"), QStringLiteral("询问"), MessageIcon::Question, this))
        return writeWorkloads();
    // Answering no drops the edits, so the dialog closes without them.
    m_query.cancelUpdates();
    return true;
}
