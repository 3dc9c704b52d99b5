/*
 * Lists the stores in B_Store and makes the chosen one the store the tills sell from. The first
 * show opens the list in StoreID order and moves to the row whose is_Pos is 1. The set command
 * takes the current row's Aut_ID and passes it to PosSetup on the host connection inside a retry.
 * It then reopens the list and returns to that store, so the grid shows the updated flags.
 */
#include "Ubasesetposstore.h"

#include "services/pos/possetup.h"

#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace pk;

TFBaseSetPosStore::TFBaseSetPosStore(QWidget *parent)
    : TFBaseCom(parent)
    , m_query(host().DBCon())
{
    setWindowTitle(QStringLiteral("设置POS仓库"));
    resize(420, 360);
    m_query.setObjectName(QStringLiteral("Query"));

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Grid"));
    m_grid->setDataset(&m_query);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumns({{QStringLiteral("StoreID"), QStringLiteral("编号"), 70},
                        {QStringLiteral("S_Name"), QStringLiteral("仓库名称"), 160},
                        {QStringLiteral("is_Pos"), QStringLiteral("Pos仓库"), 70}});
    setReportData(&m_query, m_grid->datasetModel());

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("设置"), QStringLiteral("设为前台POS机销售所用的仓库"), QStringLiteral("设置"), QStringLiteral("Set"), 0, {},
                  QStyle::SP_DialogApplyButton},
                 [this] { sbt_SetClick(); });
    addOutputCommands(commands, {});
    layout->addWidget(new QLabel(QStringLiteral("选中前台POS机销售所用的仓库，再按“设置”。"), this));
    layout->addWidget(m_grid, 1);
}

void TFBaseSetPosStore::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    m_grid->applyLooks(host().accOption());
    openStores();
    // The POS store as it is, to start from.
    if (m_query.isOpen())
        m_query.locate(u"is_Pos", 1);
}

void TFBaseSetPosStore::openStores()
{
    try {
        m_query.open(QStringLiteral("SELECT * FROM B_Store ORDER BY StoreID"));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseSetPosStore::sbt_SetClick()
{
    // There must be an open, non-empty list with a current row; otherwise the click does nothing.
    if (!m_query.isOpen() || m_query.isEmpty() || m_query.currentRow() < 0)
        return;
    // The store is identified by Aut_ID, not by the StoreID shown in the grid.
    const int chosen = m_query.value(u"Aut_ID").toInt();
    try {
        // A false from retrying ends the click with no reload and no message.
        if (!retrying([chosen] { PosSetup(host().DBCon()).choosePosStore(chosen); }))
            return;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    // Reopening loses the position, so locate returns the grid to the store that was just set.
    openStores();
    m_query.locate(u"Aut_ID", chosen);
    host().showMessage(QStringLiteral("设置POS帐套仓库！"), QStringLiteral("提示"), MessageIcon::Information, this);
}
