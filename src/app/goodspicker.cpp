/*
 * Builds an in-memory search over the goods in use for the goods picker. The constructor reads the
 * goods into a Dataset shown through a DatasetModel, then packs each row's searched fields into
 * one string with tables of offsets. setText scans that string, marks matching rows in m_found,
 * adds rows matched by a scale label, and makes the Filter proxy refilter. The Filter holds a
 * reference to m_found, so it always reads what setText last wrote. pick() connects a line edit
 * and a table to a GoodsSearch and returns the code of the chosen row.
 */
#include "goodspicker.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/datasetmodel.h"
#include "core/scales/scalelabel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// Shows the goods rows that the search found.
class GoodsSearch::Filter : public QSortFilterProxyModel
{
public:
    // Only a reference is kept: the vector must outlive the filter.
    explicit Filter(const std::vector<char> &found) : m_found(found) {}
    // Runs filterAcceptsRow again for every source row.
    void refilter() { invalidateRowsFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        // An empty vector means there is no search text, so every row shows; otherwise setText has
        // sized it to the goods row count.
        return m_found.empty() || m_found[size_t(sourceRow)] != 0;
    }

private:
    const std::vector<char> &m_found;
};

GoodsSearch::GoodsSearch(pk::Database &db)
    : m_goods(std::make_unique<pk::Dataset>(db))
    , m_columns(std::make_unique<pk::DatasetModel>(m_goods.get()))
    , m_filter(std::make_unique<Filter>(m_found))
{
    // Ordered by G_ID so the shown rows come in code order; G_PinYin and GG_ID are read for
    // searching and label matching but are not shown as columns.
    m_goods->open(QStringLiteral("SELECT G_ID, G_Name, G_PinYin, G_BarCode, G_Unit, G_UnitRate, G_SalePrice, GG_ID FROM B_Goods "
                                 "WHERE isStop = 0 ORDER BY G_ID"));
    // Without scale settings m_labels stays null and findByScaleLabel returns at once.
    if (const std::optional<pk::ScaleSettings> settings = pk::ScaleSettings::read(db))
        m_labels = std::make_unique<pk::ScaleLabelReader>(*settings);
    m_columns->setColumns({{QStringLiteral("G_ID"), QStringLiteral("货品编号"), 100},
                           {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 200},
                           {QStringLiteral("G_BarCode"), QStringLiteral("条码"), 120},
                           {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
                           {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 80},
                           {QStringLiteral("G_SalePrice"), QStringLiteral("销售价"), 80, true, QStringLiteral("#0.00")}});
    m_idField = m_goods->fieldIndex(u"G_ID");
    // Needs m_idField, set on the line above.
    gatherSearchText(db);
    m_filter->setSourceModel(m_columns.get());
}

GoodsSearch::~GoodsSearch() = default;

void GoodsSearch::gatherSearchText(pk::Database &db)
{
    QHash<QString, QString> extraBarcodes;
    // Extra barcodes of every goods item are read; only those of a loaded row are appended below.
    QSqlQuery extra = db.exec(QStringLiteral("SELECT G_ID, G_BarCode FROM B_GoodsCodeBar WHERE G_BarCode <> ''"));
    while (extra.next())
        extraBarcodes[extra.value(0).toString()] += extra.value(1).toString() + u'\n';

    const int rows = m_goods->rowCount();
    const int searchedFields[] = {m_goods->fieldIndex(u"G_Name"), m_goods->fieldIndex(u"G_PinYin"), m_goods->fieldIndex(u"G_BarCode")};
    // One entry more than the rows, for the end of the last row.
    m_rowStart.reserve(size_t(rows) + 1);
    m_codeEnd.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        const QString code = m_goods->valueAt(row, m_idField).toString();
        // For a first row with code "0001" and name "Tea": its start is 0, its code end is 4, the
        // line break sits at 4 and the name starts at 5.
        m_rowStart.push_back(quint32(m_searchText.size()));
        m_searchText += code;
        m_codeEnd.push_back(quint32(m_searchText.size()));
        m_searchText += u'\n';
        for (const int field : searchedFields)
            m_searchText += m_goods->valueAt(row, field).toString() + u'\n';
        // Barcodes of goods no longer in use are left out with their goods.
        if (const auto barcodes = extraBarcodes.constFind(code); barcodes != extraBarcodes.cend())
            m_searchText += *barcodes;
    }
    // upper_bound and the jump to m_rowStart[row + 1] need this entry past the last row.
    m_rowStart.push_back(quint32(m_searchText.size()));
    m_searchText.squeeze();
}

QAbstractItemModel *GoodsSearch::model() const
{
    return m_filter.get();
}

int GoodsSearch::columnWidth(int column) const
{
    return m_columns->column(column).width;
}

void GoodsSearch::setText(const QString &text)
{
    // Text of spaces only counts as empty and shows every goods item.
    const QString typed = text.trimmed();
    m_found.clear();
    if (!typed.isEmpty()) {
        m_found.assign(size_t(m_goods->rowCount()), 0);
        qsizetype at = 0;
        // Each occurrence is searched for literally, without regard to case.
        while ((at = m_searchText.indexOf(typed, at, Qt::CaseInsensitive)) >= 0) {
            // The last row start not after `at` is its row: with starts {0, 20, 45} and `at` 25,
            // upper_bound points at 45, so the row is 1.
            const size_t row = size_t(std::upper_bound(m_rowStart.begin(), m_rowStart.end(), quint32(at)) - m_rowStart.begin()) - 1;
            // A code is found by its beginning only; every other field by any part.
            if (at == m_rowStart[row] || at > m_codeEnd[row]) {
                m_found[row] = 1;
                // After a match the scan jumps to the next row, so each row is marked once and the
                // rest of it is not searched.
                at = m_rowStart[row + 1];
            } else {
                // A match inside a code is skipped one character at a time, so a later field of
                // the same row can still match.
                ++at;
            }
        }
        // Can add rows the text did not find; m_found is already sized.
        findByScaleLabel(typed);
    }
    // Also needed when the text was cleared, so that every row shows again.
    m_filter->refilter();
}

void GoodsSearch::findByScaleLabel(const QString &text)
{
    // With no reader, or text that is no label, m_found keeps only the text matches.
    const std::optional<pk::ScaleLabel> label = m_labels ? m_labels->read(text) : std::nullopt;
    if (!label)
        return;
    const int freshness = m_goods->fieldIndex(u"GG_ID");
    const int barcode = m_goods->fieldIndex(u"G_BarCode");
    for (int row = 0; row < m_goods->rowCount(); ++row) {
        if (label->isLabelOf(m_goods->valueAt(row, freshness).toInt(), m_goods->valueAt(row, barcode).toString()))
            m_found[size_t(row)] = 1;
    }
}

QString GoodsSearch::goodsIdAt(int row) const
{
    // `row` counts rows of the filtered model; the proxy maps it back to the Dataset row.
    return m_goods->valueAt(m_filter->mapToSource(m_filter->index(row, 0)).row(), m_idField).toString();
}

namespace GoodsPicker {

QString pick(pk::Database &db, QWidget *parent)
{
    // Declared before the dialog, so it is destroyed after the table that shows its model.
    GoodsSearch goods(db);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TFQueryPoGoods"));
    dialog.setWindowTitle(QStringLiteral("选择货品"));
    dialog.resize(720, 460);

    // Made without parent; the layout on the dialog hands them to the dialog, which owns them.
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("输入编号、名称、简拼或条码"));
    auto *table = new QTableView;
    table->setModel(goods.model());
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int c = 0; c < goods.model()->columnCount(); ++c)
        table->setColumnWidth(c, goods.columnWidth(c));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("查找：")));
    layout->addWidget(search);
    layout->addWidget(table);
    layout->addWidget(buttons);

    // Selecting the first match lets OK or a double click pick it without a further click.
    QObject::connect(search, &QLineEdit::textChanged, &dialog, [&](const QString &text) {
        goods.setText(text);
        if (!text.trimmed().isEmpty())
            table->selectRow(0);
    });
    QObject::connect(table, &QTableView::doubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // An empty result leaves no current row: the answer is empty, as on cancel.
    const QModelIndex current = table->currentIndex();
    if (!current.isValid())
        return QString();
    return goods.goodsIdAt(current.row());
}

} // namespace GoodsPicker
