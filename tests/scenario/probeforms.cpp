#include "probeforms.h"

#include "framework/tfbase.h"
#include "members/Ubaseviprk.h"
#include "members/cardcentresession.h"

#include "core/dataset.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// Reads a card through the swipe dialog, as the member forms do, or writes a serial with the
// prefix typed, and shows the serial it got ("无卡" when the dialog ended without one).
class TFScenarioCardProbe : public TFBase
{
    Q_OBJECT

public:
    TFScenarioCardProbe()
    {
        setWindowTitle(QStringLiteral("读卡"));
        auto *prefix = new QLineEdit;
        prefix->setObjectName(QStringLiteral("edt_Prefix"));
        auto *serial = new QLabel;
        serial->setObjectName(QStringLiteral("lbl_Card"));
        auto *read = new QPushButton(QStringLiteral("读卡"));
        auto *write = new QPushButton(QStringLiteral("写卡"));
        auto show = [serial](const std::optional<QString> &card) { serial->setText(card.value_or(QStringLiteral("无卡"))); };
        connect(read, &QPushButton::clicked, this, [this, show] { show(TFBaseVIPRK::readCard(this)); });
        connect(write, &QPushButton::clicked, this, [this, show, prefix] { show(TFBaseVIPRK::writeCard(prefix->text(), this)); });
        auto *layout = new QFormLayout(this);
        layout->addRow(QStringLiteral("前缀"), prefix);
        layout->addRow(read, write);
        layout->addRow(serial);
    }
};

// Opens the card-centre connection as a card form does, and shows the mode ("本地" or
// "卡中心"); at the card centre it reads the first branch name ("读取") and uploads a branch
// row, showing the error count ("上传").
class TFScenarioCardCentreProbe : public TFBase
{
    Q_OBJECT

public:
    TFScenarioCardCentreProbe()
    {
        setWindowTitle(QStringLiteral("卡中心"));
        m_mode = label(QStringLiteral("lbl_Mode"));
        m_read = label(QStringLiteral("lbl_Read"));
        m_errors = label(QStringLiteral("lbl_Errors"));
        auto *read = new QPushButton(QStringLiteral("读取"));
        auto *upload = new QPushButton(QStringLiteral("上传"));
        connect(read, &QPushButton::clicked, this, [this] {
            if (!m_session.centre())
                return;
            const std::unique_ptr<pk::Dataset> rows = m_session.centre()->read(QStringLiteral("SELECT L_Name FROM L_FD WHERE L_ID > ? ORDER BY L_ID"), {QString()});
            m_read->setText(rows->isEmpty() ? QString() : rows->value(u"L_Name").toString());
        });
        connect(upload, &QPushButton::clicked, this, [this] {
            if (!m_session.centre())
                return;
            const int errors = m_session.centre()->insert(QStringLiteral("L_FD"), {{{QStringLiteral("L_ID"), QStringLiteral("99")}, {QStringLiteral("L_Name"), QStringLiteral("上传")}}});
            m_errors->setText(QString::number(errors));
        });
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{m_mode, read, m_read, upload, m_errors})
            layout->addWidget(w);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        TFBase::showEvent(event);
        if (std::exchange(m_opened, true))
            return;
        if (m_session.open(QStringLiteral("无法连接总部服务器！")))
            m_mode->setText(m_session.mode() == pk::CardMode::Central ? QStringLiteral("卡中心") : QStringLiteral("本地"));
    }

private:
    static QLabel *label(const QString &name)
    {
        auto *l = new QLabel;
        l->setObjectName(name);
        return l;
    }

    CardCentreSession m_session{this};
    QLabel *m_mode = nullptr;
    QLabel *m_read = nullptr;
    QLabel *m_errors = nullptr;
    bool m_opened = false;
};

template <typename Form>
pk::FormEntry probe(const char *className, const char *caption)
{
    pk::FormEntry entry;
    entry.className = QString::fromLatin1(className);
    entry.caption = QString::fromUtf8(caption);
    entry.create = [] { return new Form; };
    return entry;
}

} // namespace

namespace pk::scenario {

const FormTable &probeForms()
{
    static const FormTable forms{
        probe<TFScenarioTimerProbe>("TFScenarioTimerProbe", "计时"),
        probe<TFScenarioCardProbe>("TFScenarioCardProbe", "读卡"),
        probe<TFScenarioCardCentreProbe>("TFScenarioCardCentreProbe", "卡中心"),
    };
    return forms;
}

bool isProbeForm(const QString &className)
{
    const FormTable &forms = probeForms();
    return std::any_of(forms.begin(), forms.end(), [&className](const FormEntry &entry) { return entry.className == className; });
}

} // namespace pk::scenario

#include "probeforms.moc"
