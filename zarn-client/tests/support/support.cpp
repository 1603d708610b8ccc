// Test support for the client library: in-memory streams, the server side of
// the codec and other helpers every protocol test shares.
