#pragma once

#include <QString>

// Checks of a static IPv4 set-up before it goes to a gateway module.
// kind 0: the address; 1: the mask, alone and with the address; 2: the
// gateway with address and mask; 3: a DNS server. Returns the first problem
// found, or the empty text when the value passes.
QString validateAddress(int kind, const QString& address, const QString& mask, const QString& gateway,
                        const QString& dns);
