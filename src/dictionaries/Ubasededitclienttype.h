/*
 * Declares the client-type dictionary dialog, built on the shared TFBaseDEdit editor.
 */
#pragma once

#include "framework/tfbasedit.h"

// "客户类型": client types.
class TFBaseDEditClientType : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditClientType(QWidget *parent = nullptr);
};
