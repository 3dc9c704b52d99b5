/*
 * Declares the vendor editor, which is built entirely in its constructor.
 */
#pragma once

#include "partnereditor.h"

// "供应商资料": one vendor.
class TFBaseInfVender : public PartnerEditor
{
    Q_OBJECT

public:
    explicit TFBaseInfVender(QWidget *parent = nullptr);
};
