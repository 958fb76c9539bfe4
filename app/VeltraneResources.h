#pragma once

// Registers the program's resources with the framework: the string table,
// menu and accelerator table 2, toolbar bitmap 2, icon 2, the About box,
// the version record and the help topics. Registering again changes nothing.
void RegisterVeltraneResources();
