// The car test world of the vehicles tests, built into this executable too.
#include "vehicles/CarWorld.cpp"
