[playlist]
NumberOfEntries=0
