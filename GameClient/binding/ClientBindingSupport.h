// Everything the generated client binding needs to see: the headers of the bound classes.
// Each subsystem's header list is kept in its own section.
#pragma once

// shell

// net

// ui
