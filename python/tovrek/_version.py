# The package's version: the project's, as CMakeLists.txt declares it (a test holds the two
# equal).
__version__ = "0.3.0"
