#include "goodspicker.h"

#include "core/dataset.h"
#include "core/datasetmodel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace GoodsPicker {

QString pick(pk::Database &db, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TFQueryPoGoods"));
    dialog.setWindowTitle(QStringLiteral("选择货品"));
    dialog.resize(720, 460);

    pk::Dataset goods(db);
    goods.open(QStringLiteral("SELECT G_ID, G_Name, G_PinYin, G_BarCode, G_Unit, G_UnitRate, G_SalePrice FROM B_Goods "
                              "WHERE isStop = 0 ORDER BY G_ID"));
    pk::DatasetModel model(&goods);
    model.setColumns({{QStringLiteral("G_ID"), QStringLiteral("货品编号"), 100},
                      {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 200},
                      {QStringLiteral("G_BarCode"), QStringLiteral("条码"), 120},
                      {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
                      {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 80},
                      {QStringLiteral("G_SalePrice"), QStringLiteral("销售价"), 80, true, QStringLiteral("#0.00")}});

    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("输入编号、名称、简拼或条码"));
    auto *table = new QTableView;
    table->setModel(&model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int c = 0; c < model.columnCount(); ++c)
        table->setColumnWidth(c, model.column(c).width);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("查找：")));
    layout->addWidget(search);
    layout->addWidget(table);
    layout->addWidget(buttons);

    QObject::connect(search, &QLineEdit::textChanged, &dialog, [&](const QString &text) {
        if (text.trimmed().isEmpty()) {
            goods.clearFilter();
            return;
        }
        using Match = pk::FilterTerm::Match;
        const QString t = text.trimmed();
        goods.setFilter(pk::RowFilter::single({QStringLiteral("G_ID"), Match::StartsWith, t})
                            .orElse({QStringLiteral("G_Name"), Match::Contains, t})
                            .orElse({QStringLiteral("G_PinYin"), Match::Contains, t})
                            .orElse({QStringLiteral("G_BarCode"), Match::Contains, t}));
        table->selectRow(0);
    });
    QObject::connect(table, &QTableView::doubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QModelIndex current = table->currentIndex();
    if (!current.isValid())
        return QString();
    return goods.valueAt(current.row(), goods.fieldIndex(u"G_ID")).toString();
}

} // namespace GoodsPicker
