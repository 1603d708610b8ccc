// Outside every library: a source must sit in its library folder.
