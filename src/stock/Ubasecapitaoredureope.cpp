/*
 * Dialog that disposes of one asset in use. The constructor fills an asset choice and a reduce-way
 * choice from AssetRegister, and the OK button passes both selected codes to
 * AssetRegister::dispose. Each list starts with a blank entry, and every other item carries its
 * code as item data, so the value read back is the code, not the shown text. A database error
 * during disposal is shown and keeps the dialog open; success accepts it.
 */
#include "Ubasecapitaoredureope.h"

#include "services/assets/assetregister.h"

#include "core/database.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Adds one labelled combo box row to the form and returns the box, which carries the given object
// name so it can be found by that name.
QComboBox *choiceBox(QFormLayout *form, const QString &label, const QString &name)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setMinimumWidth(240);
    auto *caption = new QLabel(label);
    caption->setBuddy(box);
    form->addRow(caption, box);
    return box;
}

} // namespace

TFBaseCapitaoRedureOpe::TFBaseCapitaoRedureOpe(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("资产减少"));
    auto *form = new QFormLayout;
    m_asset = choiceBox(form, QStringLiteral("资产"), QStringLiteral("com_Capital"));
    m_way = choiceBox(form, QStringLiteral("减少方式"), QStringLiteral("com_ReduceWay"));
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("sbt_Ok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("sbt_Cancel"));
    connect(ok, &QPushButton::clicked, this, &TFBaseCapitaoRedureOpe::sbt_OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Names alone do not tell two assets of one kind apart: the code goes with them.
    try {
        AssetRegister assets(host().DBCon());
        m_asset->addItem(QString());
        for (const auto &[code, name] : assets.assetsInUse())
            m_asset->addItem(QStringLiteral("%1 [%2]").arg(name, code), code);
        m_way->addItem(QString());
        for (const auto &[code, name] : assets.reduceWays())
            m_way->addItem(name, code);
    } catch (const DbError &e) {
        // A read failure is shown, but the dialog still opens with whatever entries were added
        // before the error.
        showFieldError(this, userMessage(e));
    }
    InitControls();
}

void TFBaseCapitaoRedureOpe::sbt_OkClick()
{
    try {
        AssetRegister(host().DBCon()).dispose(m_asset->currentData().toString(), m_way->currentData().toString());
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    accept();
}
