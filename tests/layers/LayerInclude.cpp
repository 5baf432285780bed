// Includes the one header named by HUECAST_LAYER_HEADER, to show whether a layer can see it.
#include HUECAST_LAYER_HEADER
