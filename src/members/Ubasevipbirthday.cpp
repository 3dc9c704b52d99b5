/*
 * Lists the members whose birthday falls within a chosen number of days, and keeps the two
 * reminder settings. The constructor reads the stored settings into m_settings and copies them
 * into the spin box and the check box; the check box holds the inverse of birthdaysAtStart.
 * filterDue fills m_members through birthdays::openDue. showEvent runs it once, unless a caller
 * has already run it. The filter button saves any changed settings before it lists again, and
 * closing saves them in the same way, then tells the main window that the child has closed.
 */
#include "Ubasevipbirthday.h"

#include "services/members/birthdays.h"

#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace pk;

// m_members is bound to the host's connection before the body runs, so the grid can be given it at
// once.
TFBaseVIPBirthday::TFBaseVIPBirthday(QWidget *parent)
    : TFBaseCom(parent)
    , m_members(host().DBCon())
{
    setWindowTitle(QStringLiteral("会员生日提醒"));
    resize(900, 480);

    // "提前 N 天提醒": the days' edit stands inside the caption.
    auto *settings = new QGroupBox(QStringLiteral("提醒设置"));
    m_days = new QSpinBox;
    m_days->setObjectName(QStringLiteral("edt_TXDate"));
    m_days->setRange(0, 366);
    m_notAtStart = new QCheckBox(QStringLiteral("系统启动会员生日不提醒"));
    m_notAtStart->setObjectName(QStringLiteral("cb_isBirthDay"));
    auto *filter = formButton(QStringLiteral("过滤"), QStringLiteral("sbt_Filter"));
    connect(filter, &QPushButton::clicked, this, &TFBaseVIPBirthday::sbt_FilterClick);
    auto *settingsLayout = new QHBoxLayout(settings);
    settingsLayout->addWidget(new QLabel(QStringLiteral("提前")));
    settingsLayout->addWidget(m_days);
    settingsLayout->addWidget(new QLabel(QStringLiteral("天提醒")));
    settingsLayout->addSpacing(24);
    settingsLayout->addWidget(m_notAtStart);
    settingsLayout->addStretch(1);
    settingsLayout->addWidget(filter);

    m_grid = new DBGrid;
    m_grid->setObjectName(QStringLiteral("db_Grid"));
    m_grid->setDataset(&m_members);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QString money = QStringLiteral("#,##0.00");
    const QString points = QStringLiteral("#0.##");
    m_grid->setColumns({{QStringLiteral("BirthDay"), QStringLiteral("生日"), 80},
                        {QStringLiteral("VIP"), QStringLiteral("卡号"), 90, true, {}, FooterKind::Count},
                        {QStringLiteral("VTName"), QStringLiteral("会员类型"), 80},
                        {QStringLiteral("V_Name"), QStringLiteral("会员名称"), 80},
                        {QStringLiteral("V_Sex"), QStringLiteral("性别"), 40},
                        {QStringLiteral("DisCountNum"), QStringLiteral("折扣"), 50, true, QStringLiteral("#0.00")},
                        {QStringLiteral("UseState"), QStringLiteral("状态"), 60},
                        {QStringLiteral("TotalMoney"), QStringLiteral("总消费"), 80, true, money},
                        {QStringLiteral("Record"), QStringLiteral("总积分"), 60, true, points},
                        {QStringLiteral("UseRecord"), QStringLiteral("用积分"), 60, true, points},
                        {QStringLiteral("noUseRecord"), QStringLiteral("剩积分"), 60, true, points},
                        {QStringLiteral("LastTime"), QStringLiteral("最近消费"), 130},
                        {QStringLiteral("V_Mobil"), QStringLiteral("手机"), 100},
                        {QStringLiteral("V_tel"), QStringLiteral("电话"), 90},
                        {QStringLiteral("V_Addr"), QStringLiteral("地址"), 150},
                        {QStringLiteral("CardNo"), QStringLiteral("身份证号"), 140},
                        {QStringLiteral("Remark"), QStringLiteral("备注"), 120}});

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); }});
    layout->addWidget(settings);
    layout->addWidget(m_grid, 1);

    // When reading fails, the error is shown and the edits still take m_settings as it stands.
    // Later saves compare against those values.
    try {
        m_settings = ReminderSettings::read(host().DBCon());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    m_days->setValue(m_settings.birthdayDays);
    // Checked means "do not remind at start", so the stored flag is negated both here and in
    // saveSettings.
    m_notAtStart->setChecked(!m_settings.birthdaysAtStart);
}

bool TFBaseVIPBirthday::filterDue()
{
    // The flag is set before the query, even when the query then fails. So a caller that filtered
    // before showing the form, or a failed first try, is not repeated by showEvent.
    m_filtered = true;
    try {
        birthdays::openDue(m_members, host().now(), m_days->value());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return false;
    }
    // True only when the query succeeded and found at least one member.
    return !m_members.isEmpty();
}

void TFBaseVIPBirthday::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // The looks are applied on every show, before the once-only filtering below.
    m_grid->applyLooks(host().accOption());
    if (m_filtered)
        return;
    filterDue();
    // In the main window the frame takes the list's size, as far as there is room.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->mdiArea())
        frame->resize(QSize(900, 480).boundedTo(frame->mdiArea()->viewport()->size()).expandedTo(frame->minimumSizeHint()));
}

void TFBaseVIPBirthday::sbt_FilterClick()
{
    // The result is ignored: the list follows the spin box's value even when the settings could
    // not be written.
    saveSettings();
    filterDue();
}

void TFBaseVIPBirthday::sbt_PrintClick()
{
    host().openPrint(this, m_grid, 0, tag(), true);
}

bool TFBaseVIPBirthday::saveSettings()
{
    const int days = m_days->value();
    const bool atStart = !m_notAtStart->isChecked();
    // Nothing is written when both values match what was last read or saved.
    if (days == m_settings.birthdayDays && atStart == m_settings.birthdaysAtStart)
        return true;
    try {
        ReminderSettings::saveBirthdays(host().DBCon(), days, atStart);
    } catch (const DbError &e) {
        showFieldError(this, saveErrorMessage(e));
        return false;
    }
    // m_settings changes only after a successful write, so a failed save is tried again at the
    // next filter or close.
    m_settings.birthdayDays = days;
    m_settings.birthdaysAtStart = atStart;
    return true;
}

bool TFBaseVIPBirthday::closingSteps()
{
    // Closing goes on whatever saveSettings returns. This method always returns true.
    saveSettings();
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
