// Keeps the zarn_3d_core library non-empty while it has no modules.
