#include "Ubasetreegoodstype.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QLabel>
#include <QTreeWidgetItem>

namespace {

const QString Reminder = QStringLiteral("提醒");

} // namespace

TFBaseTreeGoodsType::TFBaseTreeGoodsType(QWidget *parent)
    : TFBaseTree(parent)
{
    setWindowTitle(QStringLiteral("货品类型"));
    setTree(QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"), QStringLiteral("Name"));
    m_selected = panel()->addNote(QStringLiteral("已选择的内容："));
    m_selected->setObjectName(QStringLiteral("lbSelected"));
    panel()->addEdit(QStringLiteral("类型"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("辅助号"), QStringLiteral("tNo"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("remark"));
    QWidget *notes = panel()->addGroup(QStringLiteral("辅助号说明:"));
    panel()->addNote(QStringLiteral("为对应类型货品编号的前缀"), notes);
    panel()->addNote(QStringLiteral("建议：两位数位一级"), notes);
    panel()->addNote(QStringLiteral("例: 10 为上级 1001 为下级辅助号"), notes);
    if (!pk::host().bMasterDian())
        restrictToHeadOffice();
}

QString TFBaseTreeGoodsType::treeStatement() const
{
    // The caption shows the auxiliary number: "[10]-饮料".
    return QStringLiteral("SELECT Aut_ID, TypeID, '[' || COALESCE(tNo, '') || ']-' || Name AS Name, LevelNum, remark, "
                          "tNo, LastID, iLen FROM B_GoodsType ORDER BY TypeID");
}

void TFBaseTreeGoodsType::TableNewRecord()
{
    m_table.setValue(u"tNo", pk::host().getAutoID(QStringLiteral("B_GoodsType"), QStringLiteral("tNo"), QString(), false, 3));
    TFBaseTree::TableNewRecord();
}

void TFBaseTreeGoodsType::nodeSelected(QTreeWidgetItem *item)
{
    m_selected->setText(QStringLiteral("已选择的内容：") + item->text(0));
}

void TFBaseTreeGoodsType::pm_SaveClick()
{
    pk::HostServices &host = pk::host();
    if (m_table.isOpen() && m_table.currentRow() >= 0) {
        QWidget *number = panel()->field(u"tNo");
        const QString tNo = FieldPanel::fieldText(number).trimmed();
        if (tNo.isEmpty()) {
            showFieldError(this, QStringLiteral("请输入辅助号，建议两位编号为一级！"), number, Reminder);
            return;
        }
        if (m_table.value(u"Aut_ID").isNull()) {
            try {
                if (host.DBCon().exists(QStringLiteral("SELECT Aut_ID FROM B_GoodsType WHERE tNo = ?"), {tNo})) {
                    showFieldError(this, QStringLiteral("此辅助号已经存在，请输入另一个辅助号！"), number, Reminder);
                    return;
                }
                host.getAutoID(QStringLiteral("B_GoodsType"), QStringLiteral("tNo"), tNo, true, 3);
            } catch (const pk::DbError &e) {
                showFieldError(this, e.text());
                return;
            }
        }
    }
    TFBaseTree::pm_SaveClick();
}
