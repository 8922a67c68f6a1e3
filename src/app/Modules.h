#pragma once
// The modules' part in the facade: every module fills the slots and openers it provides here.

class TMain;

void RegisterModules(TMain &main);

// Accidents and running records.
void RegisterAccidents(TMain &main);
