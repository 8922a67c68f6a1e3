#pragma once
// The modules' part in the facade: every module fills the slots and openers it provides here.

class TMain;

void RegisterModules(TMain &main);

// The data import wizard's facade slots (ModulesImport.cpp).
void RegisterImport(TMain &main);
// Transfers, state changes and discards.
void RegisterMoves(TMain &main);
// The store's bills: bill windows, bill and line lists, the desktop's notices.
void RegisterBills(TMain &main);
// The equipment register's windows: the dossier's sections and the list's statistics.
void RegisterEquipment(TMain &main);
// Accidents and running records.
void RegisterAccidents(TMain &main);
// The parts the repair orders used: the consumption detail and statistics.
void RegisterConsumption(TMain &main);
