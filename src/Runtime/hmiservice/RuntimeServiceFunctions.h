#pragma once

class QWidget;
class SystemFunctionTable;

// Puts the recipe and user system functions into the runtime's table.
class RuntimeServiceFunctions
{
public:
    // `parent` is the widget the export dialogs belong to.
    static void addTo(SystemFunctionTable &table, QWidget *parent);
};
