#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QWidget;

namespace pk {
class Database;
class Dataset;
class DatasetModel;
class ScaleLabelReader;
}

// The goods the picker offers and the search over them. A goods item in use is found by
// the beginning of its code, or by a part of its name, its pinyin initials, its main
// barcode or any of its extra barcodes (B_GoodsCodeBar); the typed text is taken
// literally and without regard to case. A fresh goods item is found by the weighing label a
// scale printed for it, too.
//
// The goods and the extra barcodes are read once, when the picker opens, and searched in
// memory: a keystroke costs no query, and an extra barcode is found by any part of it,
// just like the main one. (Gathering the extra barcodes of each goods item in SQL would
// need an aggregate that differs between the engines; read as rows, they are gathered here.)
class GoodsSearch
{
public:
    // Throws DbError.
    explicit GoodsSearch(pk::Database &db);
    ~GoodsSearch();

    // The goods found, in code order; every goods item in use while the text is empty.
    QAbstractItemModel *model() const;
    int columnWidth(int column) const;
    void setText(const QString &text);
    // The code of a row of model().
    QString goodsIdAt(int row) const;

private:
    class Filter;
    void gatherSearchText(pk::Database &db);

    void findByScaleLabel(const QString &text);

    std::unique_ptr<pk::Dataset> m_goods;
    std::unique_ptr<pk::DatasetModel> m_columns;
    std::unique_ptr<pk::ScaleLabelReader> m_labels; // none without scale settings
    int m_idField = -1;
    // The fields searched, of every goods row in turn: its code, then its name, initials,
    // barcode and extra barcodes, each ended by a line break, which typed text never holds:
    // no match runs from one field into the next, and one pass finds every goods item.
    QString m_searchText;
    std::vector<quint32> m_rowStart; // where each row's fields begin, and after the last one its end
    std::vector<quint32> m_codeEnd;  // where each row's code ends
    std::vector<char> m_found;       // per goods row, for the current text; empty while it shows all
    std::unique_ptr<Filter> m_filter; // last: it reads the members above
};

// The host's goods picker "TFQueryPoGoods".
namespace GoodsPicker {
// The chosen goods code, or empty when the user cancelled.
QString pick(pk::Database &db, QWidget *parent);
}
