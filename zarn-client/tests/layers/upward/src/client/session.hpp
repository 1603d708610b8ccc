#pragma once

// A private engine header: the application may not include it.
