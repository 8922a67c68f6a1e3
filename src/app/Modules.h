#pragma once
// The modules' part in the facade: every module fills the slots and openers it provides here.

class TMain;

void RegisterModules(TMain &main);
// Transfers, state changes and discards.
void RegisterMoves(TMain &main);
