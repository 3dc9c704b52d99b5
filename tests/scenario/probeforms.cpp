#include "probeforms.h"

#include "framework/tfbase.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shows "未到" until a timer it starts when it is created fires 500 ms later, then "已到":
// a `wait` that lets timers run must see the change, a shorter one must not.
class TFScenarioTimerProbe : public TFBase
{
    Q_OBJECT

public:
    TFScenarioTimerProbe()
    {
        setWindowTitle(QStringLiteral("计时"));
        auto *state = new QLabel(QStringLiteral("未到"), this);
        state->setObjectName(QStringLiteral("lbl_Timer"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(state);
        QTimer::singleShot(500, this, [state] { state->setText(QStringLiteral("已到")); });
    }
};

} // namespace

namespace pk::scenario {

const FormTable &probeForms()
{
    static const FormTable forms = [] {
        FormEntry timer;
        timer.className = QStringLiteral("TFScenarioTimerProbe");
        timer.caption = QStringLiteral("计时");
        timer.create = [] { return new TFScenarioTimerProbe; };
        return FormTable{timer};
    }();
    return forms;
}

bool isProbeForm(const QString &className)
{
    const FormTable &forms = probeForms();
    return std::any_of(forms.begin(), forms.end(), [&className](const FormEntry &entry) { return entry.className == className; });
}

} // namespace pk::scenario

#include "probeforms.moc"
