#pragma once

#include "partnerlist.h"

// "供应商资料": the vendors, with what is still to be paid.
class TFBaseListVendor : public PartnerList
{
    Q_OBJECT

public:
    explicit TFBaseListVendor(QWidget *parent = nullptr);
};
