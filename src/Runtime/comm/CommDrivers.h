#pragma once

// Registers every built-in PLC driver family with the driver registry, so
// connections can be created by driver name. Safe to call more than once.
void registerBuiltInCommDrivers();
