#pragma once

#include "partnerlist.h"

// "客户资料": the clients, with their open balances.
class TFBaseListClient : public PartnerList
{
    Q_OBJECT

public:
    explicit TFBaseListClient(QWidget *parent = nullptr);
};
