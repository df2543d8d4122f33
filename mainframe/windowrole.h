#pragma once
// The program's own top-level windows are plain widgets, which assistive technology would
// otherwise hear as a "filler": they are told as windows.
void installWindowRoles();
