// Core opens no window.
#include <SDL.h>
