/*
 * Writes member numbers to chip cards through a reader opened once, when the form is first shown,
 * with the port and chip type from the card settings. The grid lists every member with its written
 * flag is_Check1 and can be narrowed to unwritten cards. A successful write sets the flag and
 * saves it to P_VIP. Closing the form closes the reader.
 */
#include "Ubaseposviplistvarden.h"

#include "services/members/cardsettings.h"

#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace pk;

namespace {

// The area of a chip card that holds a member number (see hzcar).
constexpr int NumberArea = 80;
// The area and the length are both passed unchanged to hzcar::writecard.
constexpr int NumberLength = 30;

} // namespace

TFBasePosVIPListVarden::TFBasePosVIPListVarden(QWidget *parent)
    : TFBaseCom(parent)
    , m_members(host().DBCon())
{
    setWindowTitle(QStringLiteral("Varden卡写卡操作"));
    resize(520, 480);
    m_members.setObjectName(QStringLiteral("Query"));
    m_members.setUpdateTable(QStringLiteral("P_VIP"));
    m_grid = new DBGrid;
    m_grid->setObjectName(QStringLiteral("db_List"));
    m_grid->setDataset(&m_members);

    m_unwritten = new QCheckBox(QStringLiteral("未写卡"));
    m_unwritten->setObjectName(QStringLiteral("cb_NoWrite"));
    connect(m_unwritten, &QCheckBox::toggled, this, &TFBasePosVIPListVarden::showUnwrittenOnly);
    auto *write = formButton(QStringLiteral("写卡"), QStringLiteral("sbt_Write"));
    connect(write, &QPushButton::clicked, this, &TFBasePosVIPListVarden::sbt_WriteClick);
    auto *close = formButton(QStringLiteral("关闭"), QStringLiteral("sbt_Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_unwritten);
    buttons->addStretch();
    buttons->addWidget(write);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void TFBasePosVIPListVarden::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // The reader and the query are set up only on the first show.
    if (m_started)
        return;
    m_started = true;
    try {
        const CardSettings settings = CardSettings::read(host().DBCon());
        m_chipType = settings.chipType;
        // Without the library the reader stays closed and writing does nothing.
        if (m_reader.open(settings.readerPort) == ChipCardReader::Opened::NoReader) {
            showFieldError(this, QStringLiteral("连接设备失败,无法使用！"));
            // Queued, so the form closes after this show event has finished.
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
        m_members.open(QStringLiteral("SELECT Aut_ID, VIP, VTID, VType, is_Check1 FROM P_VIP ORDER BY VIP"));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    m_grid->setColumns({{QStringLiteral("VIP"), QStringLiteral("会员号"), 140},
                        {QStringLiteral("VType"), QStringLiteral("会员类型"), 80},
                        {QStringLiteral("VTID"), QStringLiteral("归类"), 80},
                        {QStringLiteral("is_Check1"), QStringLiteral("写卡"), 50}});
}

void TFBasePosVIPListVarden::showUnwrittenOnly(bool unwritten)
{
    if (!m_members.isOpen())
        return;
    // Unwritten means is_Check1 equals 0.
    if (unwritten)
        m_members.setFilter(RowFilter::single({QStringLiteral("is_Check1"), FilterTerm::Match::Equals, 0}));
    else
        m_members.clearFilter();
}

void TFBasePosVIPListVarden::sbt_WriteClick()
{
    if (!m_reader.isOpen() || !m_members.isOpen() || m_members.currentRow() < 0)
        return;
    const std::optional<int> written =
        hzcar::writecard(m_reader.handle(), m_chipType, m_members.value(u"VIP").toString(), NumberArea, NumberLength);
    // An empty result returns silently; only a returned nonzero code is reported as a failed
    // write.
    if (!written)
        return;
    if (*written != 0) {
        showFieldError(this, QStringLiteral("写卡失败"));
        return;
    }
    // The flag is saved only after the card reports success, so a failed write leaves the member
    // listed as unwritten.
    try {
        m_members.setValue(u"is_Check1", 1);
        m_members.post();
        m_members.applyUpdates();
    } catch (const DbError &e) {
        // On a failed save the pending change is dropped, even though the card was already
        // written.
        m_members.cancelUpdates();
        showSaveError(this, e);
        return;
    }
    host().showMessage(QStringLiteral("操作成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
}

bool TFBasePosVIPListVarden::closingSteps()
{
    // Returning true lets the close go on once the reader is closed.
    m_reader.close();
    return true;
}
