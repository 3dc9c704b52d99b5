#pragma once

#include "framework/tfbasecom.h"

#include "core/scales/plulayout.h"

class QProgressBar;
class QPushButton;

namespace pk {
class Dataset;
}

// "电子秤格式导出": writes goods rows as a PLU file in the user's own layout. The opener
// hands it the goods (the fresh-goods list's rows, or all fresh goods for a test) and the
// layout before showing it.
class TFBaseDZCOut : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseDZCOut(QWidget *parent = nullptr);

    void setGoods(const pk::Dataset *goods) { m_goods = goods; }
    void setLayout(const pk::UserPluLayout &layout) { m_layout = layout; }

public Q_SLOTS:
    void sbt_OutClick();
    void sbt_QuitClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    const pk::Dataset *m_goods = nullptr;
    pk::UserPluLayout m_layout;
    QProgressBar *m_rows = nullptr;
    QProgressBar *m_fields = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_quit = nullptr;
    bool m_opened = false;
};
