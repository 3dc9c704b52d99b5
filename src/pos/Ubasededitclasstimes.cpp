/*
 * Sets up the shift dictionary editor over P_ClassTimes, and normalizes the typed start and end
 * times before saving.
 */
#include "Ubasededitclasstimes.h"

#include <QRegularExpressionValidator>
#include <QTime>

using namespace pk;

TFBaseDEditClassTimes::TFBaseDEditClassTimes(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("班次资料"));
    setDictionary(QStringLiteral("P_ClassTimes"), QStringLiteral("C_Name"), QStringLiteral("班次不能为空！"), QString());
    panel()->addEdit(QStringLiteral("班次"), QStringLiteral("C_Name"));
    for (const auto &[label, column] : {std::pair{QStringLiteral("开始"), QStringLiteral("BeginDate")},
                                        std::pair{QStringLiteral("结束"), QStringLiteral("EndDate")}}) {
        DBEdit *time = panel()->addEdit(label, column);
        // The pattern also fully matches incomplete times such as "8" or "08:", which are left for
        // the save check to refuse.
        time->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}(:\\d{0,2})?")), time));
        time->setPlaceholderText(QStringLiteral("08:30"));
        m_times.append({time, column});
    }
    setGridColumns({{QStringLiteral("C_Name"), QStringLiteral("班次"), 100},
                    {QStringLiteral("BeginDate"), QStringLiteral("开始"), 60},
                    {QStringLiteral("EndDate"), QStringLiteral("结束"), 60}});
}

bool TFBaseDEditClassTimes::checkBeforeSave()
{
    for (const auto &[edit, column] : std::as_const(m_times)) {
        const QString typed = edit->text().trimmed();
        // An empty time is allowed and left as it is.
        if (typed.isEmpty())
            continue;
        // H:mm needs two minute digits and an hour from 0 to 23, so "8:30" parses but "8:3" and
        // "24:00" do not.
        const QTime time = QTime::fromString(typed, QStringLiteral("H:mm"));
        if (!time.isValid()) {
            showError(QStringLiteral("时间应为“时:分”，例如 08:30！"), edit);
            return false;
        }
        // The normalized text is written to the record only when it differs from what was typed.
        if (time.toString(QStringLiteral("HH:mm")) != typed)
            m_query.setValue(column, time.toString(QStringLiteral("HH:mm")));
    }
    return true;
}
