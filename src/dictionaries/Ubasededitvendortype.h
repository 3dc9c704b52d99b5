/*
 * Declares the vendor-type dictionary dialog, a TFBaseDEdit set up in its constructor.
 */
#pragma once

#include "framework/tfbasedit.h"

// "供应商类型": vendor types.
class TFBaseDEditVendorType : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditVendorType(QWidget *parent = nullptr);
};
