/*
 * Builds the cashier editor on the shared base editor, with one check box per bit of RightValue,
 * PosSetup::RightCount in all. On each scroll the boxes show the row's bits and are locked.
 * sbt_GrantClick unlocks them for a non-manager, each tick writes the bits straight into the row
 * through writeTickedRights, and sbt_GrantSaveClick writes once more, relocks and saves. Ticking
 * the manager box sets or clears every right, and writeTickedRights zeroes a manager's lowest
 * discount. Saving runs PosSetup::settleManagers over the query first, and PosSetup refuses the
 * delete of a cashier on shift.
 */
#include "Ubasededitposoperator.h"

#include "services/pos/possetup.h"

#include "host/hostservices.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

using namespace pk;

namespace {

// The till rights in the order of their bits.
const char *const RightCaptions[PosSetup::RightCount] = {"查单",     "退货",     "修改价格", "打折",     "系统参数", "硬件配置", "重打小票",
                                                         "查看收款", "练习收银", "打印格式", "定义键盘", "盘点",     "删除",     "抹零"};

} // namespace

TFBaseDEditPOSOperator::TFBaseDEditPOSOperator(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("收银员"));
    resize(660, 600);
    setDictionary(QStringLiteral("P_Operator"), QStringLiteral("O_Name"), QStringLiteral("操作员不能为空！"), QString());
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("ID"));
    panel()->addEdit(QStringLiteral("操作员"), QStringLiteral("O_Name"));
    DBCheckBox *manager = panel()->addCheck(QStringLiteral("是否店长"), QStringLiteral("is_Master"));
    panel()->addCheck(QStringLiteral("是否停职"), QStringLiteral("is_Stop"));
    // Set by the tills while the cashier is on shift.
    panel()->addCheck(QStringLiteral("当班"), QStringLiteral("isClass"))->setEnabled(false);
    panel()->addNumber(QStringLiteral("最低折扣"), QStringLiteral("ZDDiscount"));
    panel()->addNote(QStringLiteral("例0.8为八折 0为不限制"));

    QWidget *group = panel()->addGroup(QStringLiteral("操作权限"));
    group->setObjectName(QStringLiteral("gb_Rights"));
    // The boxes are read-only until "授权"; the two buttons stay usable.
    m_rightsGroup = new QWidget(group);
    m_rightsGroup->setObjectName(QStringLiteral("pnl_Rights"));
    auto *boxes = new QGridLayout(m_rightsGroup);
    boxes->setContentsMargins(0, 0, 0, 0);
    for (int bit = 0; bit < PosSetup::RightCount; ++bit) {
        auto *box = new QCheckBox(QString::fromUtf8(RightCaptions[bit]), m_rightsGroup);
        // Object names carry the bit's value, so bit 3 gives cb_Right8.
        box->setObjectName(QStringLiteral("cb_Right%1").arg(1 << bit));
        // A box the user ticks is the row's right at once, so that every post carries it.
        connect(box, &QCheckBox::clicked, this, [this] { writeTickedRights(); });
        m_rightBoxes << box;
        // Two boxes per row: bit 5 lands at row 2, column 1.
        boxes->addWidget(box, bit / 2, bit % 2);
    }
    auto *grant = new QPushButton(QStringLiteral("授权"));
    grant->setObjectName(QStringLiteral("sbt_Grant"));
    auto *grantSave = new QPushButton(QStringLiteral("授权保存"));
    grantSave->setObjectName(QStringLiteral("sbt_GrantSave"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(grant);
    buttons->addWidget(grantSave);
    QFormLayout *rights = panel()->formOf(group);
    rights->addRow(m_rightsGroup);
    rights->addRow(buttons);
    connect(grant, &QPushButton::clicked, this, &TFBaseDEditPOSOperator::sbt_GrantClick);
    // Saving the rights needs the Save right; the grant button itself checks no right here.
    connect(grantSave, &QPushButton::clicked, this, [this] {
        if (allowed(right::Save))
            sbt_GrantSaveClick();
    });
    m_rightsGroup->setEnabled(false);

    // Making a cashier manager ticks every right; taking it away clears them all.
    connect(manager, &QCheckBox::clicked, this, [this](bool on) {
        // AllRights ticks every box and 0 clears them; the boxes are then written into the row as
        // if clicked.
        showRights(on ? PosSetup::AllRights : 0);
        writeTickedRights();
    });

    setGridColumns({{QStringLiteral("ID"), QStringLiteral("编号"), 60},
                    {QStringLiteral("O_Name"), QStringLiteral("收银员"), 100},
                    {QStringLiteral("is_Master"), QStringLiteral("店长"), 40},
                    {QStringLiteral("is_Stop"), QStringLiteral("停职"), 40, false},
                    {QStringLiteral("isClass"), QStringLiteral("当班"), 40}});
}

bool TFBaseDEditPOSOperator::isManager() const
{
    return m_query.isOpen() && m_query.currentRow() >= 0 && m_query.value(u"is_Master").toInt() != 0;
}

void TFBaseDEditPOSOperator::showRights(int rights)
{
    for (int bit = 0; bit < m_rightBoxes.size(); ++bit)
        m_rightBoxes.at(bit)->setChecked((rights & (1 << bit)) == (1 << bit));
}

int TFBaseDEditPOSOperator::tickedRights() const
{
    int rights = 0;
    for (int bit = 0; bit < m_rightBoxes.size(); ++bit) {
        if (m_rightBoxes.at(bit)->isChecked())
            rights |= 1 << bit;
    }
    return rights;
}

void TFBaseDEditPOSOperator::writeTickedRights()
{
    // There is nothing to write with no open query or no current row.
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    // The row is put into edit mode, if it is not already, before any value is set.
    if (!m_query.isEditing())
        m_query.edit();
    // The bits are written when they differ or the field is null, so a null RightValue with no box
    // ticked still becomes 0.
    if (m_query.value(u"RightValue").toInt() != tickedRights() || m_query.isNull(u"RightValue"))
        m_query.setValue(u"RightValue", tickedRights());
    // For a manager, a null lowest discount reads as 1, so it is set to 0, as is any other
    // non-zero value; the panel's note gives 0 as no limit.
    if (isManager() && !Money::fromVariant(m_query.value(u"ZDDiscount")).value_or(Money::fromUnits(1)).isZero())
        m_query.setValue(u"ZDDiscount", 0);
}

void TFBaseDEditPOSOperator::QueryNewRecord()
{
    TFBaseDEdit::QueryNewRecord();
    // If the base class leaves the new row out of edit mode, no defaults are set.
    if (!m_query.isEditing())
        return;
    // A new cashier starts with no rights and no discount limit.
    m_query.setValue(u"RightValue", 0);
    m_query.setValue(u"ZDDiscount", 0);
}

void TFBaseDEditPOSOperator::QueryAfterScroll()
{
    const bool onRow = m_query.isOpen() && m_query.currentRow() >= 0;
    // With no current row every box is cleared.
    showRights(onRow ? m_query.value(u"RightValue").toInt() : 0);
    // Moving to another row locks the boxes again, so a grant holds only on the row it was given
    // on.
    m_rightsGroup->setEnabled(false);
}

void TFBaseDEditPOSOperator::sbt_GrantClick()
{
    HostServices &h = host();
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    // Managers already hold every right, so their boxes stay locked.
    if (isManager()) {
        h.showMessage(QStringLiteral("店长拥有所有的操作权限，不需要授权！"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }
    m_rightsGroup->setEnabled(true);
    h.showMessage(QStringLiteral("可以权限了，请赋予的权限打√！"), QStringLiteral("提示"), MessageIcon::Information, this);
}

void TFBaseDEditPOSOperator::sbt_GrantSaveClick()
{
    // The boxes are written again before saving, so the row carries them even if no box was
    // clicked.
    writeTickedRights();
    m_rightsGroup->setEnabled(false);
    pm_SaveClick();
}

void TFBaseDEditPOSOperator::writeChanges()
{
    // settleManagers works on the query before the base class writes it.
    PosSetup::settleManagers(m_query);
    TFBaseDEdit::writeChanges();
}

void TFBaseDEditPOSOperator::pm_DeleteClick()
{
    if (m_query.isOpen() && !m_query.isEmpty()) {
        // Only the isClass flag decides the refusal; an empty text lets the base delete go on.
        if (const QString refusal = PosSetup::operatorRefusal(m_query.value(u"isClass").toInt() != 0); !refusal.isEmpty()) {
            showError(refusal);
            return;
        }
    }
    TFBaseDEdit::pm_DeleteClick();
}

QString TFBaseDEditPOSOperator::removeCurrentRow()
{
    if (m_query.updateStatus() == Dataset::UpdateStatus::Inserted)
        return TFBaseDEdit::removeCurrentRow();
    // Stored rows are removed through PosSetup by the integer O_ID, and the query forgets the row
    // only when no refusal comes back.
    const QString refusal = PosSetup(host().DBCon()).removeOperator(m_query.value(u"O_ID").toInt());
    if (refusal.isEmpty())
        m_query.forgetCurrent();
    return refusal;
}
