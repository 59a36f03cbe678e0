-- Quoralis archive: tables that the program reads and writes but that neither the empty schema nor the
-- schema check creates. Run after the empty-schema script; every statement may run again.

--
-- Patients
--

CREATE TABLE IF NOT EXISTS `zev_patient` (
  `patient_id` int(11) NOT NULL,
  `hn` varchar(12) DEFAULT NULL,
  `pname` varchar(25) DEFAULT NULL,
  `fname` varchar(100) DEFAULT NULL,
  `lname` varchar(100) DEFAULT NULL,
  `birthday` date DEFAULT NULL,
  `date_regis` date DEFAULT NULL,
  `patient_type` varchar(5) DEFAULT NULL,
  `fname_soundex` varchar(50) DEFAULT NULL,
  `lname_soundex` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`patient_id`),
  KEY `hn` (`hn`),
  KEY `fname_soundex` (`fname_soundex`),
  KEY `lname_soundex` (`lname_soundex`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Outpatient visits
--

CREATE TABLE IF NOT EXISTS `zev_visit_opd` (
  `visit_opd_id` int(20) NOT NULL,
  `vn` varchar(25) DEFAULT NULL,
  `hn` varchar(12) DEFAULT NULL,
  `spclty` varchar(5) DEFAULT NULL,
  `vstdate` date DEFAULT NULL,
  `staff` varchar(50) DEFAULT NULL,
  `year` varchar(4) DEFAULT NULL,
  `month` varchar(2) DEFAULT NULL,
  `scan_date` date DEFAULT NULL,
  PRIMARY KEY (`visit_opd_id`),
  KEY `ix_vn_hn` (`vn`,`hn`,`spclty`),
  KEY `hn` (`hn`),
  KEY `vstdate` (`vstdate`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Lottery stock cuts
--

CREATE TABLE IF NOT EXISTS `zev_cut_loterry` (
  `cut_loterry_id` int(11) NOT NULL,
  `visit_opd_id` int(20) DEFAULT NULL,
  `loterry_number` varchar(30) DEFAULT NULL,
  `installment` varchar(20) DEFAULT NULL,
  `set_no` varchar(5) DEFAULT NULL,
  `year_2digit` varchar(2) DEFAULT NULL,
  `cut_date` date DEFAULT NULL,
  `staff` varchar(50) DEFAULT NULL,
  `customer` varchar(150) DEFAULT NULL,
  `tel_customer` varchar(50) DEFAULT NULL,
  `note_customer` text,
  `last_datetime` datetime DEFAULT NULL,
  PRIMARY KEY (`cut_loterry_id`),
  KEY `ix_loterry_number_set_no` (`loterry_number`,`installment`,`set_no`,`year_2digit`),
  KEY `cut_date` (`cut_date`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Master tables of the inpatient categories, money types and store types
--

CREATE TABLE IF NOT EXISTS `zev_ipd_category` (
  `ipd_category_id` char(2) NOT NULL DEFAULT '',
  `ipd_category_name` varchar(150) DEFAULT NULL,
  PRIMARY KEY (`ipd_category_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

CREATE TABLE IF NOT EXISTS `zev_money_type` (
  `money_type` varchar(20) NOT NULL,
  `money_type_name` varchar(150) DEFAULT NULL,
  PRIMARY KEY (`money_type`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

CREATE TABLE IF NOT EXISTS `zev_store_type` (
  `store_type` varchar(20) NOT NULL,
  `store_type_name` varchar(150) DEFAULT NULL,
  PRIMARY KEY (`store_type`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Money type, store and amount of a general document
--

ALTER TABLE `zev_other`
  ADD COLUMN IF NOT EXISTS `money_type` varchar(20) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS `store_type` varchar(20) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS `money` decimal(15,2) DEFAULT NULL;

--
-- Viewer right per provider type
--

CREATE TABLE IF NOT EXISTS `provider_type` (
  `provider_type_code` varchar(10) NOT NULL,
  `provider_type_name` varchar(150) DEFAULT NULL,
  `kav_guid` varchar(38) DEFAULT NULL,
  PRIMARY KEY (`provider_type_code`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

--
-- Report templates and their history
--

CREATE TABLE IF NOT EXISTS `reporttemplate` (
  `name` varchar(250) NOT NULL,
  `module` varchar(50) DEFAULT NULL,
  `db` varchar(20) DEFAULT NULL,
  `template` longblob,
  `sqltext` longtext,
  `script` longtext,
  `script_dfm` longtext,
  `sqlparam` text,
  `last_update` datetime DEFAULT NULL,
  `report_version` double DEFAULT NULL,
  `ignore_presetvalue` varchar(1) DEFAULT NULL,
  PRIMARY KEY (`name`),
  KEY `module` (`module`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;

CREATE TABLE IF NOT EXISTS `reporttemplate_history` (
  `name` varchar(250) NOT NULL,
  `db` varchar(20) DEFAULT NULL,
  `hcode` varchar(5) DEFAULT NULL,
  `module` varchar(50) DEFAULT NULL,
  `template` longblob,
  `sqltext` longtext,
  `script` longtext,
  `SQLParam` text,
  `version` int(11) NOT NULL,
  `create_date_time` datetime DEFAULT NULL,
  PRIMARY KEY (`name`,`version`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620;
