#pragma once

class SceneDamage;
struct CommVariable;

// Tag definitions of the project (":/variable.dat") into the tag tables,
// with one comm variable per PLC tag, PLC bit array element and screen bit;
// what the file lost goes to the scene's `damage`.
void loadTags(SceneDamage &damage);
// Hands a filled variable head to the registry and starts its bookkeeping.
void addTagServiceVariable(const CommVariable &head);
