#pragma once

#include "core/columnlayout.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The search line above a list: "查询字段", the column, the operator and one value editor
// that suits the column's kind (text, number, date, list of values, or a "是" box).
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent = nullptr);

    using ValueLoader = std::function<QList<std::pair<QString, QString>>(const QString &foreignTable)>;
    // The columns to offer; `loadValues` fills the list of a DataType 4 column.
    void setColumns(const QList<pk::columnlayout::FindColumn> &columns, ValueLoader loadValues);
    bool hasColumns() const { return !m_columns.isEmpty(); }

    struct Search
    {
        QString column;
        int dataType = 0;
        QString token;
        QVariant value;
    };
    // What the bar asks for; nothing when no column is chosen or the column has no editor.
    std::optional<Search> search() const;

public Q_SLOTS:
    // Shows the editor and the operators of the chosen column.
    void FindFieldChanged();

Q_SIGNALS:
    void findRequested();
    void labelDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<pk::columnlayout::FindColumn> m_columns;
    ValueLoader m_loadValues;
    QLabel *m_label = nullptr;
    QComboBox *m_column = nullptr;
    QComboBox *m_operator = nullptr;
    QStackedWidget *m_editors = nullptr;
    QWidget *m_none = nullptr;
    QLineEdit *m_text = nullptr;
    QDoubleSpinBox *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_values = nullptr;
    QCheckBox *m_yes = nullptr;
};
