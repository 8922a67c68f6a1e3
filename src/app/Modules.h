#pragma once
// The modules' part in the facade: every module fills the slots and openers it provides here.

class TMain;

void RegisterModules(TMain &main);
// The equipment register's windows: the dossier's sections and the list's statistics.
void RegisterEquipment(TMain &main);
