#pragma once

#include "framework/tfbasetree.h"

class DBLookupCombo;

// "库存货位": storage locations, each in a store.
class TFBaseTreeStandy : public TFBaseTree
{
    Q_OBJECT

public:
    explicit TFBaseTreeStandy(QWidget *parent = nullptr);

protected:
    void OpenData() override;

private:
    void loadStores();

    DBLookupCombo *m_store = nullptr;
};
