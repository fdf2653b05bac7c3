#pragma once
// How many cores this process may run on.
namespace molworld {

// The cores of the process's affinity: a job given two cores by taskset or
// a batch scheduler counts two, not every core of the machine. At least 1.
unsigned usableCores();

}  // namespace molworld
